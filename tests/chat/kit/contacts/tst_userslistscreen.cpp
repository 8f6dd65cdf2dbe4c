// The contact list on screen: what it fetches and shows, taps, long presses and the host's
// section.
#include "chat/kit/contacts/lumousercell.h"
#include "chat/kit/contacts/lumousermodel.h"
#include "chat/kit/contacts/lumouserslistviewcontroller.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "support/fakes/fakemessaging.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QDir>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One row of its own in section 0; nicknames for every contact but "zt_bob"; leaves "zt_gone"
// out.
class HostSource final : public LMUserListViewControllerDataSource
{
public:
    // Asks for one row of the host's own in section 0, shown above the contacts in section 1.
    std::optional<int> numberOfRowInUserListViewController(LumoUsersListViewController *) override
    {
        return 1;
    }
    // An empty pointer, not an empty optional, drops zt_gone. Every other name gets a model with
    // the nickname prefix, except zt_bob, which gets none.
    std::optional<UserModelPtr> modelForBuddy(
        LumoUsersListViewController *, const QString &buddy) override
    {
        if (buddy == u"zt_gone")
            return UserModelPtr();
        auto model = std::make_shared<LumoUserModel>(buddy);
        if (buddy != u"zt_bob")
            model->setNickname(u"同事 "_s + buddy);
        return model;
    }
};

class PressRecorder final : public LumoUserCellDelegate
{
public:
    QList<IndexPath> presses;
    // Records each index path the cell reports. The long-press test checks it gets one entry per
    // long press.
    void cellLongPressAtIndexPath(const IndexPath &path) override { presses.append(path); }
};

// Reads the title labels of the visible rows in section 1, the contacts, and skips the host's rows
// in section 0.
QStringList names(TableView *table)
{
    QStringList out;
    for (const IndexPath &path : table->indexPathsForVisibleRows()) {
        if (path.section == 1)
            out << static_cast<LumoUserCell *>(table->cellForRow(path))->titleLabel()->text();
    }
    return out;
}

// Maps a row's centre from table coordinates into the viewport, which is the widget QTest has to
// click.
QPoint centreOf(TableView *table, const IndexPath &path)
{
    return table->viewportPoint(table->rectForRow(path).center()).toPoint();
}

} // namespace

class TestUsersListScreen : public QObject
{
    Q_OBJECT
private:
    // Held by pointer so each test builds a fresh data directory in init and drops it in cleanup.
    std::unique_ptr<TestDataDir> m_data;
    FakeMessaging m_chat;

private slots:
    // Turned off once for the whole run, so screen changes do not depend on animation timing.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_chat = FakeMessaging::install();
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        // zt_spam is both in the roster and blocked, so it must not get a row.
        m_chat.transport->roster = {u"zt_kefu"_s, u"zt_bob"_s, u"zt_spam"_s, u"zt_ann"_s};
        m_chat.transport->blockList = {u"zt_spam"_s};
        bool done = false;
        m_chat.client->login(
            u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        // Waits for the block list as well; otherwise the list could load before the block list is
        // known.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_chat.client->blockedNames(), QStringList({u"zt_spam"_s}), TestWaits::kTryMs);
    }
    void cleanup()
    {
        // Puts the real clock back after the long-press test switched to a manual one.
        Clock::setReal();
        Services::reset();
        m_data.reset();
    }

    void loadsAtOnceInTheServersOrderWithoutBlockedNames()
    {
        auto *list = new LumoUsersListViewController;
        Phone phone(list);
        TableView *table = list->tableView();
        // The rows come without any pull to refresh. The roster order is kept and zt_spam is left
        // out.
        QTRY_COMPARE_WITH_TIMEOUT(
            names(table), QStringList({u"zt_kefu"_s, u"zt_bob"_s, u"zt_ann"_s}), TestWaits::kTryMs);
        QCOMPARE(table->numberOfSections(), 2);
        // With no data source there are no host rows, yet section 0 still exists.
        QCOMPARE(table->numberOfRows(0), 0);
        QCOMPARE(table->rectForRow({1, 0}).height(), 50.0);
        auto *cell = static_cast<LumoUserCell *>(table->cellForRow({1, 0}));
        QCOMPARE(cell->titleLabel()->font().pixelSize(), 18);
        // Names are shown as plain text, so markup inside a name is not rendered.
        QCOMPARE(cell->titleLabel()->textFormat(), Qt::PlainText);

        // A refresh that fails leaves the rows; one that succeeds replaces them.
        m_chat.client->logout();
        // The client is logged out, so this refresh fails and the three rows loaded earlier must
        // stay.
        list->tableViewDidTriggerHeaderRefresh();
        // A fixed wait is used because a dropped result gives no signal to wait for.
        QTest::qWait(50);
        QCOMPARE(list->dataArray().size(), 3);
    }

    void longNamesWrapOnTwoLines()
    {
        // A single contact whose name is too long for one line.
        m_chat.transport->roster
            = {u"一位名字非常非常长的同事，他的名字在一行里放不下，要折到第二行去"_s};
        auto *list = new LumoUsersListViewController;
        Phone phone(list);
        TableView *table = list->tableView();
        QTRY_COMPARE_WITH_TIMEOUT(table->numberOfRows(1), 1, TestWaits::kTryMs);
        // Lets the layout settle so the label sizes reflect the cell's final width.
        QCoreApplication::processEvents();
        auto *cell = static_cast<LumoUserCell *>(table->cellForRow({1, 0}));
        QVERIFY(cell->titleLabel()->wordWrap());
        const int line = cell->titleLabel()->fontMetrics().height();
        // At the label's own width, the text needs at least two lines of height, which shows it
        // wraps rather than being cut.
        QVERIFY(cell->titleLabel()->heightForWidth(cell->titleLabel()->width()) >= 2 * line);
        QVERIFY(cell->titleLabel()->height() < 3 * line); // room for two lines, not three
        // Saves a screenshot into the temp directory; the test only requires that the save
        // succeeds.
        QVERIFY(phone.window.grab().save(QDir::temp().filePath(u"zhitu-contact-list.png"_s)));
    }

    void aTapOpensAOneToOneChatTitledByTheNickname()
    {
        HostSource source;
        auto *list = new LumoUsersListViewController;
        // Set before the Phone shows the list, so the very first load already goes through the
        // source.
        list->setDataSource(&source);
        m_chat.transport->roster = {u"zt_kefu"_s, u"zt_gone"_s, u"zt_bob"_s};
        Phone phone(list);
        TableView *table = list->tableView();
        // The source leaves zt_gone out, and zt_bob has no nickname, so its title falls back to
        // the buddy name.
        QTRY_COMPARE_WITH_TIMEOUT(
            names(table), QStringList({u"同事 zt_kefu"_s, u"zt_bob"_s}), TestWaits::kTryMs);
        QCOMPARE(table->numberOfRows(0), 1);

        // The host's own row has no contact: nothing opens.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centreOf(table, {0, 0}));
        // The host's row was tapped, and the list must still be on top.
        QCOMPARE(phone.nav->topViewController(), list);

        // Row 1 of section 1 is zt_bob, because zt_gone got no row.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centreOf(table, {1, 1}));
        auto *chat = qobject_cast<LumoMessageViewController *>(phone.nav->topViewController());
        QVERIFY(chat);
        QCOMPARE(chat->conversationId(), u"zt_bob"_s);
        QCOMPARE(chat->conversationType(), ChatType::Chat);
        QCOMPARE(chat->title(), QString()); // zt_bob has no nickname
        // The source is a local that goes away when the test ends, so the list is detached from it
        // first.
        list->setDataSource(nullptr);
    }

    void aLongPressIsReportedOnceAsItBeginsAndSelectsNothing()
    {
        // A manual clock lets the test step time, so the long-press threshold is crossed at exact
        // moments.
        Clock::setManual(QDateTime::currentDateTimeUtc());
        auto *list = new LumoUsersListViewController;
        Phone phone(list);
        TableView *table = list->tableView();
        QTRY_COMPARE_WITH_TIMEOUT(table->numberOfRows(1), 3, TestWaits::kTryMs);
        QCoreApplication::processEvents();
        auto *cell = static_cast<LumoUserCell *>(table->cellForRow({1, 1}));
        PressRecorder recorder;
        // The recorder is set directly on the cell for row 1, whose index path is not set yet.
        cell->setDelegate(&recorder);
        const QPoint at = centreOf(table, {1, 1});

        // Without an index path the press reaches nobody.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
        // This is held long enough for a long press. Because the cell has no index path, nothing
        // is reported.
        Clock::advance(600ms);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(recorder.presses.isEmpty());
        QCOMPARE(phone.nav->topViewController(), list); // the release after it selected nothing

        // From here on the cell knows its path and can report it.
        cell->setIndexPath(IndexPath {1, 1});
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
        Clock::advance(300ms);
        QVERIFY(recorder.presses.isEmpty()); // not long enough yet
        // The hold has now lasted 600 ms, past the threshold that 300 ms did not reach. The extra
        // 2000 ms checks that holding on does not report the press again.
        Clock::advance(300ms);
        Clock::advance(2000ms);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        // The whole press gives one report, and the release that ends a long press opens no chat.
        QCOMPARE(recorder.presses, QList<IndexPath>({{1, 1}}));
        QCOMPARE(phone.nav->topViewController(), list);

        // A short tap is a tap.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
        // At 100 ms the press is below the threshold, so the release counts as a tap and opens the
        // chat.
        Clock::advance(100ms);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        Clock::advance(1000ms);
        QCOMPARE(recorder.presses.size(), 1);
        QVERIFY(qobject_cast<LumoMessageViewController *>(phone.nav->topViewController()));
        // The recorder is a local, so the cell's delegate is cleared before the recorder goes
        // away.
        cell->setDelegate(nullptr);
    }
};

QTEST_MAIN(TestUsersListScreen)
#include "tst_userslistscreen.moc"
