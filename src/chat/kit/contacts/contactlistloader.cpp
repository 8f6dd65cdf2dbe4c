/*
 * Fetches the contact roster through an injected fetch function and, when it answers, turns the
 * names into models for the list. Each refresh takes a new generation number, so an answer that a
 * later refresh has overtaken is dropped without calling its `done`. The block list is read at
 * answer time, and `makeModel` may veto a name by returning nullptr. The default constructor binds
 * both functions to the app's messaging client.
 */
#include "chat/kit/contacts/contactlistloader.h"

#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"

#include <QSet>

ContactListLoader::ContactListLoader(QObject *parent)
    : ContactListLoader(
        [](QObject *context, FetchDone done) {
            Services::messaging().fetchContacts(context, std::move(done));
        },
        [] { return Services::messaging().blockedNames(); }, parent)
{ }

ContactListLoader::ContactListLoader(Fetch fetch, BlockedNames blockedNames, QObject *parent)
    : QObject(parent)
    , m_fetch(std::move(fetch))
    , m_blockedNames(std::move(blockedNames))
{ }

void ContactListLoader::refresh(MakeModel makeModel, Done done)
{
    // Taking the generation before the fetch starts gives this refresh its own number, which the
    // answer compares with whatever `m_latest` holds by then.
    const quint64 refresh = ++m_latest;
    m_fetch(this,
        [this, refresh, makeModel = std::move(makeModel), done = std::move(done)](
            const QStringList &names, const MessagingError &error) {
            // A later refresh has bumped `m_latest`, so this answer is stale and its `done` never
            // runs.
            if (refresh != m_latest)
                return;
            if (error) {
                done(std::nullopt);
                return;
            }
            // Read when the answer arrives, not when the refresh started, so names blocked in
            // between are still left out.
            const QStringList blockedList = m_blockedNames();
            const QSet<QString> blocked(blockedList.cbegin(), blockedList.cend());
            QList<UserModelPtr> models;
            models.reserve(names.size());
            for (const QString &name : names) {
                if (blocked.contains(name))
                    continue;
                // A null model leaves the name out, so `models` may end up shorter than `names`.
                if (UserModelPtr model = makeModel(name))
                    models.append(std::move(model));
            }
            done(models);
        });
}
