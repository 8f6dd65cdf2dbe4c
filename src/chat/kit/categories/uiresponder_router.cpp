/*
 * Walks up the parent links from the responder's parent and hands the event to the first
 * RouterEventResponder it finds, then stops.
 */
#include "chat/kit/categories/uiresponder_router.h"

#include <QObject>

void routerEventWithName(QObject *responder, const QString &eventName, const QVariantMap &userInfo)
{
    for (QObject *next = responder ? responder->parent() : nullptr; next; next = next->parent()) {
        if (auto *receiver = dynamic_cast<RouterEventResponder *>(next)) {
            receiver->routerEventWithName(eventName, userInfo);
            return;
        }
    }
}
