// The conversation list on screen: its rows and badges, taps, deletes, what refreshes it, and
// events that travel up the widgets.
#include "chat/kit/categories/uiresponder_router.h"
#include "chat/kit/conversation/lumoconversationcell.h"
#include "chat/kit/conversation/lumoconversationlistviewcontroller.h"
#include "chat/kit/conversation/lumoconversationmodel.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/views/lumoimageview.h"
#include "platform/messaging/messagingtransport.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "support/fakes/fakemessaging.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Claims every selection by returning true, which keeps the list from opening a chat itself.
class TakingDelegate final : public LumoConversationListViewControllerDelegate
{
public:
    QList<ConversationModelPtr> selected;
    bool didSelectConversationModel(
        LumoConversationListViewController *, const ConversationModelPtr &model) override
    {
        selected.append(model);
        return true;
    }
};

// Titles rows by the host's own names and leaves "zt_hidden" out.
class NamingSource final : public LumoConversationListViewControllerDataSource
{
public:
    // An empty pointer drops zt_hidden. Every other conversation gets a model titled with the
    // prefix and its id.
    std::optional<ConversationModelPtr> modelForConversation(
        LumoConversationListViewController *, const ConversationInfo &conversation) override
    {
        if (conversation.conversationId == u"zt_hidden")
            return ConversationModelPtr();
        auto model = std::make_shared<LumoConversationModel>(conversation);
        model->setTitle(u"客服 "_s + conversation.conversationId);
        return model;
    }
};

// A widget that also handles router events, recording each as name:row so the test sees which
// widget got what.
struct Recorder final : public QWidget, public RouterEventResponder
{
    using QWidget::QWidget;
    QStringList events;
    void routerEventWithName(const QString &name, const QVariantMap &info) override
    {
        // A missing row key leaves nothing after the colon.
        events << name + u':' + info.value(u"row"_s).toString();
    }
};

// This list has only section 0, so every visible row is read.
QStringList titles(TableView *table)
{
    QStringList out;
    for (const IndexPath &path : table->indexPathsForVisibleRows())
        out << static_cast<LumoConversationCell *>(table->cellForRow(path))->titleLabel()->text();
    return out;
}

void tapRow(TableView *table, int row)
{
    // Takes the centre of a row in section 0 and maps it into the viewport for the click.
    const QPointF centre = table->viewportPoint(table->rectForRow({0, row}).center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre.toPoint());
}

} // namespace

class TestConversationListScreen : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataDir> m_data;
    FakeMessaging m_chat;

    // Injects one text through the fake transport and waits until the client reports it. The spy
    // is set up first so the signal cannot be missed.
    void receive(const QString &from, const QString &id, qint64 stampMs)
    {
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        IncomingStanza in;
        in.id = id;
        in.from = from;
        in.body = u"text "_s + id;
        in.stamp = stampMs;
        m_chat.transport->receiveStanza(in);
        QVERIFY(arrived.wait(TestWaits::kTryMs));
    }

    // zt_a newest (1 unread), zt_b older (2 unread), zt_empty without messages.
    void fillStore()
    {
        receive(u"zt_b"_s, u"b1"_s, 1'400'000'000'000);
        receive(u"zt_b"_s, u"b2"_s, 1'400'000'100'000);
        receive(u"zt_a"_s, u"a1"_s, 1'500'000'000'000);
        m_chat.client->conversation(u"zt_empty"_s, ChatType::Chat, true);
    }

    // The Phone has put the list on top of the navigation stack. The refresh is triggered by hand
    // so the rows reflect the store as filled so far.
    LumoConversationListViewController *showList(Phone &phone)
    {
        auto *list
            = static_cast<LumoConversationListViewController *>(phone.nav->topViewController());
        list->tableViewDidTriggerHeaderRefresh();
        QCoreApplication::processEvents(); // the window lays the table out
        return list;
    }

private slots:
    // Turned off once for the whole run, so screen changes do not depend on animation timing.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_chat = FakeMessaging::install();
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        bool done = false;
        m_chat.client->login(
            u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &) { done = true; });
        // Only waits for the callback; a login error is not checked here.
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
    }
    void cleanup()
    {
        Services::reset();
        m_data.reset();
    }

    void rowsShowNewestFirstWithTextsDatesAndBadges()
    {
        fillStore();
        Phone phone(new LumoConversationListViewController);
        LumoConversationListViewController *list = showList(phone);
        TableView *table = list->tableView();
        // Rows are ordered by newest latest message first, and zt_empty, having no messages, comes
        // last.
        QCOMPARE(titles(table), QStringList({u"zt_a"_s, u"zt_b"_s, u"zt_empty"_s}));
        QCOMPARE(list->dataArray().size(), 3);
        // Each row is 60 high.
        QCOMPARE(table->rectForRow({0, 1}).height(), 60.0);

        auto *b = static_cast<LumoConversationCell *>(table->cellForRow({0, 1}));
        QCOMPARE(b->detailLabel()->text(), u"text b2"_s);
        QCOMPARE(b->timeLabel()->text(), u"2014-05-14"_s);
        // zt_b got two messages and none was read, so its badge shows 2.
        QVERIFY(b->avatarView()->badgeView()->isVisible());
        QCOMPARE(b->avatarView()->badgeView()->text(), u"2"_s);
        QCOMPARE(b->titleLabel()->font().pixelSize(), 17);
        QCOMPARE(b->detailLabel()->font().pixelSize(), 15);
        QCOMPARE(b->timeLabel()->font().pixelSize(), 13);
        // The title stops before the date.
        QVERIFY(b->titleLabel()->geometry().right() < b->timeLabel()->geometry().left());

        auto *empty = static_cast<LumoConversationCell *>(table->cellForRow({0, 2}));
        // With no latest message, the detail and time stay empty and no badge is shown.
        QVERIFY(empty->detailLabel()->text().isEmpty());
        QVERIFY(empty->timeLabel()->text().isEmpty());
        QVERIFY(!empty->avatarView()->badgeView()->isVisible());
        QVERIFY(!empty->avatarView()->image().isNull()); // the kit's person picture
        QVERIFY(phone.window.grab().save(QDir::temp().filePath(u"zhitu-conversation-list.png"_s)));
    }

    void badgeFollowsTheUnreadCount_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << false << QString();
        QTest::newRow("a few") << 7 << true << u"7"_s;
        // Large counts show as N+. 120 is shown that way, while 7 is shown as the number.
        QTest::newRow("many") << 120 << true << u"N+"_s;
    }
    void badgeFollowsTheUnreadCount()
    {
        QFETCH(int, unread);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        ConversationInfo info;
        info.conversationId = u"zt_kefu"_s;
        info.unreadCount = unread;
        LumoConversationCell cell;
        cell.resize(375, 60);
        cell.show();
        // A reused cell that showed a badge before.
        ConversationInfo before = info;
        // The cell first shows a model with 3 unread. The "none" row therefore checks that the
        // badge hides again when the model changes.
        before.unreadCount = 3;
        cell.setModel(std::make_shared<LumoConversationModel>(before));
        cell.setModel(std::make_shared<LumoConversationModel>(info));
        QCOMPARE(cell.avatarView()->badgeView()->isVisible(), shown);
        if (shown)
            QCOMPARE(cell.avatarView()->badgeView()->text(), text);
        // Colours are checked only for the rows that show a badge.
        if (!shown)
            return;
        // An unread badge turns red on highlight and clear on selection.
        cell.setHighlighted(true);
        QCOMPARE(cell.avatarView()->badgeBackgroudColor(), QColor(Qt::red));
        // After both highlight and selection, the background is transparent, so selection takes
        // precedence.
        cell.setSelected(true);
        QCOMPARE(cell.avatarView()->badgeBackgroudColor(), QColor(Qt::transparent));
    }

    void aTapOpensTheChatUnlessTheDelegateTakesIt()
    {
        fillStore();
        NamingSource source;
        auto *list = new LumoConversationListViewController;
        list->setDataSource(&source);
        Phone phone(list);
        showList(phone);
        // Row 1 is zt_b, because zt_a is newer.
        tapRow(list->tableView(), 1);
        auto *chat = qobject_cast<LumoMessageViewController *>(phone.nav->topViewController());
        QVERIFY(chat);
        QCOMPARE(chat->conversationId(), u"zt_b"_s);
        QCOMPARE(chat->conversationType(), ChatType::Chat);
        // The chat takes the title the data source gave the row.
        QCOMPARE(chat->title(), u"客服 zt_b"_s);
        // Pops without animation so the list is back on top for the next tap.
        phone.nav->popViewController(false);

        TakingDelegate delegate;
        list->setDelegate(&delegate);
        // The delegate returns true, so it takes the tap and the list stays on top.
        tapRow(list->tableView(), 0);
        QCOMPARE(phone.nav->topViewController(), list);
        QCOMPARE(delegate.selected.size(), 1);
        QCOMPARE(delegate.selected[0]->conversation().conversationId, u"zt_a"_s);
        // Both pointers refer to locals, so they are cleared before the test returns.
        list->setDelegate(nullptr);
        list->setDataSource(nullptr);
    }

    void aDataSourceRenamesAndLeavesRowsOut()
    {
        fillStore();
        // zt_hidden has the newest message and would otherwise be first, but the source drops it.
        receive(u"zt_hidden"_s, u"h1"_s, 1'600'000'000'000);
        NamingSource source;
        auto *list = new LumoConversationListViewController;
        list->setDataSource(&source);
        Phone phone(list);
        showList(phone);
        QCOMPARE(titles(list->tableView()),
            QStringList({u"客服 zt_a"_s, u"客服 zt_b"_s, u"客服 zt_empty"_s}));
        list->setDataSource(nullptr);
    }

    void deletingARowDeletesTheConversationOnlyWhenTheStoreDid()
    {
        fillStore();
        Phone phone(new LumoConversationListViewController);
        LumoConversationListViewController *list = showList(phone);
        TableView *table = list->tableView();

        // Deletes the first row, zt_a, through the table's own confirmation button.
        table->showDeleteConfirmation({0, 0});
        QTest::mouseClick(table->deleteConfirmationButton(), Qt::LeftButton);
        QCOMPARE(titles(table), QStringList({u"zt_b"_s, u"zt_empty"_s}));
        QCOMPARE(list->dataArray().size(), 2);
        // The store lost zt_a's messages as well as its row.
        QVERIFY(m_chat.client->loadMessages(u"zt_a"_s, {}, 10).isEmpty());

        // Signed out, the store is closed: the delete fails and the row stays.
        m_chat.client->logout();
        // zt_b is now row 0. With the store closed the delete fails, and the row stays.
        table->showDeleteConfirmation({0, 0});
        QTest::mouseClick(table->deleteConfirmationButton(), Qt::LeftButton);
        QCOMPARE(titles(table), QStringList({u"zt_b"_s, u"zt_empty"_s}));
        QCOMPARE(list->dataArray().size(), 2);
    }

    void onlyGroupChangesRefreshAndOnlyWhileOnScreen()
    {
        fillStore();
        Phone phone(new LumoConversationListViewController);
        LumoConversationListViewController *list = showList(phone);

        // A new message in a one-to-one chat does not reload the list.
        receive(u"zt_c"_s, u"c1"_s, 1'700'000'000'000);
        QCOMPARE(list->dataArray().size(), 3); // a new message changes nothing

        // Leaving a room is a group change, so the list reloads and now sees zt_c, the newest
        // conversation.
        m_chat.transport->removeFromRoom(u"room1"_s);
        QCOMPARE(titles(list->tableView()).first(), u"zt_c"_s);
        QCOMPARE(list->dataArray().size(), 4);

        // Another controller now covers the list, so the next group change is ignored even though
        // zt_d is already in the store.
        phone.nav->pushViewController(new ViewController, false);
        receive(u"zt_d"_s, u"d1"_s, 1'800'000'000'000);
        m_chat.transport->removeFromRoom(u"room1"_s);
        QCOMPARE(list->dataArray().size(), 4);

        // Back on screen, the next group change reloads the list and picks up zt_d.
        phone.nav->popViewController(false);
        m_chat.transport->removeFromRoom(u"room1"_s);
        QCOMPARE(list->dataArray().size(), 5);
    }

    void routerEventsGoToTheNearestResponderAbove()
    {
        // middle is a Recorder nested in top, with two plain widgets below it.
        Recorder top;
        Recorder middle(&top);
        QWidget plain(&middle);
        QWidget leaf(&plain);
        // The event from leaf passes plain, which does not respond, and stops at middle, so top
        // never sees it.
        routerEventWithName(&leaf, u"tap"_s, {{u"row"_s, 3}});
        QCOMPARE(middle.events, QStringList({u"tap:3"_s}));
        QVERIFY(top.events.isEmpty());
        // From the top the event has nowhere to go.
        routerEventWithName(&top, u"lost"_s, {});
        // Starting from the top or from null, the event goes nowhere and nothing is recorded.
        routerEventWithName(nullptr, u"lost"_s, {});
        QCOMPARE(top.events.size() + middle.events.size(), 1);
    }
};

QTEST_MAIN(TestConversationListScreen)
#include "tst_conversationlistscreen.moc"
