#pragma once

#include "chat/kit/contacts/iusermodel.h"
#include "platform/messaging/messagingerror.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class MessagingClient;

// Fetches the account's contacts for the contact list: the roster in the server's order, the
// names on the block list left out, one model per remaining name. The roster's answer is taken
// on the main thread and the models are made there. A refresh that a later one has overtaken is
// dropped when its answer comes, so an older roster never replaces a newer one.
class ContactListLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactListLoader)
public:
    using FetchDone = std::function<void(const QStringList &names, const MessagingError &)>;
    using Fetch = std::function<void(QObject *context, FetchDone done)>;
    using BlockedNames = std::function<QStringList()>;
    // A model for a name, or nullptr to leave the contact out.
    using MakeModel = std::function<UserModelPtr(const QString &buddy)>;
    // The contacts, or nothing when the fetch failed.
    using Done = std::function<void(const std::optional<QList<UserModelPtr>> &models)>;

    // Over the app's messaging client.
    explicit ContactListLoader(QObject *parent = nullptr);
    // Over another source (a test's).
    ContactListLoader(Fetch fetch, BlockedNames blockedNames, QObject *parent = nullptr);

    // Starts a refresh; `done` runs once with its result, unless a later refresh starts first.
    void refresh(MakeModel makeModel, Done done);

private:
    Fetch m_fetch;
    BlockedNames m_blockedNames;
    quint64 m_latest = 0;
};
