// The contact list's fetch: the roster in the server's order without blocked names, taken on the
// main thread, the latest refresh winning.
#include "chat/kit/contacts/contactlistloader.h"
#include "chat/kit/contacts/lumousermodel.h"
#include "chat/kit/kitresources.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "platform/services/services.h"
#include "support/fakes/fakemessaging.h"
#include "support/prosodyfixture.h"
#include "support/rawxmppclient.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Builds a plain LumoUserModel for every name it is given. The rows then depend only on the
// loader's own filtering, and this is the model factory handed to refresh.
UserModelPtr ownModel(const QString &buddy)
{
    return std::make_shared<LumoUserModel>(buddy);
}

// Reduces the loaded models to their buddy names, keeping their order, so each comparison checks
// both which rows exist and the order the loader kept them in.
QStringList buddies(const QList<UserModelPtr> &models)
{
    QStringList out;
    for (const UserModelPtr &model : models)
        out << model->buddy();
    return out;
}

// A roster source whose answers the test gives, in any order.
struct ManualRoster
{
    // Each refresh appends the callback it would have handed the roster fetch. The test later
    // calls these by index, in any order, to act out late or reordered server answers.
    QList<ContactListLoader::FetchDone> pending;
    // Read by the loader's blocked-names source. It stays empty in this test, so no name is
    // filtered out.
    QStringList blocked;
};

} // namespace

class TestContactList : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

private slots:
    void cleanup() { Services::reset(); }

    // Two refreshes are started before either answer comes back. Only the answer to the latest
    // refresh may reach the callback, whatever order the answers arrive in.
    void anOvertakenRefreshIsDropped()
    {
        ManualRoster roster;
        // The first lambda stands in for the roster fetch and the second for the blocked-name
        // lookup, in place of the app's messaging client.
        ContactListLoader loader(
            [&](QObject *, ContactListLoader::FetchDone done) { roster.pending.append(done); },
            [&] { return roster.blocked; });
        QList<QStringList> results;
        auto record = [&](const std::optional<QList<UserModelPtr>> &models) {
            // An empty optional is recorded as a marker string, so failures and successes can be
            // compared in the same list.
            results.append(models ? buddies(*models) : QStringList {u"<failed>"_s});
        };
        loader.refresh(ownModel, record);
        loader.refresh(ownModel, record);
        QCOMPARE(roster.pending.size(), 2);

        // The second answer comes first, then the first (older) one.
        roster.pending[1]({u"zt_new"_s}, {});
        // This older answer arrives after the newer one was already delivered, so the loader must
        // discard it. The results therefore still hold a single entry.
        roster.pending[0]({u"zt_old"_s}, {});
        QCOMPARE(results, QList<QStringList>({{u"zt_new"_s}}));

        // A failed fetch is reported as such, so the rows can stay as they were.
        loader.refresh(ownModel, record);
        // The third refresh is now the latest, so its timeout is delivered. It arrives as an empty
        // optional, not as an empty list.
        roster.pending[2]({}, MessagingError::Timeout);
        QCOMPARE(results.last(), QStringList {u"<failed>"_s});
    }

    void blockedNamesAndLeftOutModelsGetNoRow()
    {
        // Installs the fake transport as the app's messaging service. The default-constructed
        // loader below reads through it.
        FakeMessaging chat = FakeMessaging::install();
        TestDataDir data;
        chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        // zt_bob is blocked and the factory returns null for zt_x. Of the five names, the three
        // left are expected, in roster order.
        chat.transport->roster = {u"zt_kefu"_s, u"zt_bob"_s, u"zt_eve"_s, u"zt_ann"_s, u"zt_x"_s};
        chat.transport->blockList = {u"zt_bob"_s};
        bool loggedIn = false;
        chat.client->login(
            u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &e) { loggedIn = !e; });
        // Both the login and the block list must have arrived before refreshing; until the block
        // list is known, zt_bob could still pass the filter.
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn, TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            chat.client->blockedNames(), QStringList {u"zt_bob"_s}, TestWaits::kHangMs);

        ContactListLoader loader; // over the app's client
        bool answered = false;
        std::optional<QList<UserModelPtr>> result;
        Qt::HANDLE madeOn = nullptr;
        loader.refresh(
            [&](const QString &buddy) {
                // Notes which thread builds each model. It is compared with the test's own thread
                // afterwards, so a fetch that builds models off the main thread fails the test.
                madeOn = QThread::currentThreadId();
                // Returning a null model means the host wants no row for that name.
                return buddy == u"zt_x"_s ? nullptr : ownModel(buddy);
            },
            [&](const std::optional<QList<UserModelPtr>> &models) {
                answered = true;
                result = models;
            });
        QTRY_VERIFY_WITH_TIMEOUT(answered, TestWaits::kHangMs);
        QVERIFY(result);
        QCOMPARE(buddies(*result), QStringList({u"zt_kefu"_s, u"zt_eve"_s, u"zt_ann"_s}));
        QCOMPARE(madeOn, QThread::currentThreadId());
        const UserModelPtr kefu = result->at(0);
        // A model built from nothing but a buddy name has an empty nickname and the kit's default
        // user picture.
        QCOMPARE(kefu->nickname(), u""_s);
        QCOMPARE(kefu->avatarImage(), kitImage(u"LumoUIResource.bundle/user"_s));
    }

    void theServersRosterWithoutItsBlockedNames()
    {
        // Runs against a real XMPP server, so the roster order and the blocking come from the
        // server rather than the fake.
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error()));
        for (const QString &user : {u"zt_lina"_s, u"zt_kefu"_s, u"zt_bob"_s, u"zt_eve"_s})
            QVERIFY(m_prosody.addAccount(user, u"pw"_s));
        const QString domain = m_prosody.domain();
        // Builds one roster item for a bare JID on the fixture's domain.
        auto item = [&](const QString &user) -> QByteArray {
            return QString(u"<item jid='"_s + user + u'@' + domain + u"'/>"_s).toUtf8();
        };
        // Wraps one item in a roster set IQ. The id is built from the user name, so each request
        // in the batch has its own id.
        auto rosterSet = [&](const QString &user) -> QByteArray {
            return QByteArray("<iq type='set' id='r-") + user.toUtf8()
                + QByteArray("'><query xmlns='jabber:iq:roster'>") + item(user)
                + QByteArray("</query></iq>");
        };
        // The account's own connection files three contacts and blocks one of them.
        const QList<QByteArray> stanzas {rosterSet(u"zt_kefu"_s), rosterSet(u"zt_bob"_s),
            rosterSet(u"zt_eve"_s),
            QByteArray("<iq type='set' id='b1'><block xmlns='urn:xmpp:blocking'>")
                + item(u"zt_bob"_s) + QByteArray("</block></iq>")};
        // Sends the stanzas as zt_lina before the app client logs in, so the server already holds
        // the roster and the block list when that login happens.
        QVERIFY(RawXmppClient::send(
            m_prosody.host(), m_prosody.port(), domain, u"zt_lina"_s, u"pw"_s, stanzas));

        TestDataDir data;
        const StropheSession::Config config = m_prosody.sessionConfig();
        QTemporaryDir dir;
        // The attachment transfer points at a local URL; only the roster and blocking path is
        // exercised here.
        auto client = std::make_unique<MessagingClient>(std::make_unique<XmppTransport>(config),
            std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:9/chat/"_s)));
        client->setDataRoot(dir.path());
        MessagingClient *raw = client.get();
        // The service takes ownership of the client, and raw is kept so the test can still drive
        // it until cleanup resets the services.
        Services::setMessaging(std::move(client));
        std::optional<MessagingError> login;
        raw->login(u"zt_lina"_s, u"pw"_s, this, [&](const MessagingError &e) { login = e; });
        QTRY_VERIFY_WITH_TIMEOUT(login.has_value(), TestWaits::kHangMs);
        QVERIFY2(!*login, qPrintable(login->description));
        QTRY_COMPARE_WITH_TIMEOUT(
            raw->blockedNames(), QStringList {u"zt_bob"_s}, TestWaits::kHangMs);

        // The roster as the server orders it, for comparison.
        std::optional<QStringList> roster;
        // Fetches the roster directly and unfiltered to learn the server's order, which the test
        // does not fix in advance.
        raw->fetchContacts(
            this, [&](const QStringList &names, const MessagingError &) { roster = names; });
        QTRY_VERIFY_WITH_TIMEOUT(roster.has_value(), TestWaits::kHangMs);
        // All three filed contacts come back, zt_bob included: blocking does not remove the roster
        // item, so filtering it out is the loader's job.
        QCOMPARE(roster->size(), 3);

        ContactListLoader loader;
        bool answered = false;
        std::optional<QList<UserModelPtr>> result;
        loader.refresh(ownModel, [&](const std::optional<QList<UserModelPtr>> &models) {
            answered = true;
            result = models;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, TestWaits::kHangMs);
        QVERIFY(result);
        // The expected rows are the server's order with the blocked name taken out.
        QStringList expected = *roster;
        expected.removeAll(u"zt_bob"_s);
        QCOMPARE(buddies(*result), expected);
        QVERIFY(expected.contains(u"zt_kefu"_s) && expected.contains(u"zt_eve"_s));
    }
};

QTEST_MAIN(TestContactList)
#include "tst_contactlist.moc"
