#pragma once

#include <QString>
#include <QVariantMap>

class QObject;

// Events that travel up the chain of widgets: a cell reports a tap on a part of itself without
// knowing who handles it. A widget (or screen) that wants such events implements
// RouterEventResponder; every other one passes them on to its parent.
class RouterEventResponder
{
public:
    virtual ~RouterEventResponder() = default;
    // Handles the event; call ::routerEventWithName(this-as-QObject, ...) to pass it further up.
    virtual void routerEventWithName(const QString &eventName, const QVariantMap &userInfo) = 0;
};

// Sends the event to the first responder above `responder` (its parent, its parent's parent
// ...) that implements RouterEventResponder. At the top of the chain the event is dropped.
void routerEventWithName(QObject *responder, const QString &eventName, const QVariantMap &userInfo);
