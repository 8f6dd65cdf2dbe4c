// Texts from servers, peers and files shown by the screens of every layer: markup in them is
// shown as the characters it is, never laid out (nested tables take time exponential in their
// depth, a picture tag can make a row any size, a link could point at a local file).

#include "api/model/board.h"
#include "api/model/course.h"
#include "api/model/home.h"
#include "api/model/training.h"
#include "api/model/xuser.h"
#include "chat/kit/cells/lumobasemessagecell.h"
#include "chat/kit/conversation/lumoconversationcell.h"
#include "chat/kit/conversation/lumoconversationmodel.h"
#include "chat/kit/model/lumomessagemodel.h"
#include "chat/kit/views/messagetextview.h"
#include "kit/model/sxmodel.h"
#include "learning/course/qdcoursedetailviewcontroller.h"
#include "learning/coursefixtures.h"
#include "learning/discovery/discoverytableviewcell.h"
#include "learning/downloads/downloadcells.h"
#include "learning/play/playerbars.h"
#include "learning/registerlearningscreens.h"
#include "platform/core/appdirs.h"
#include "platform/messaging/chatmessage.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/inbox/qdmymessagedetailviewcontroller.h"
#include "shell/usercenter/usercenterheader.h"
#include "support/fakes/fakereachability.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "topics/list/qdtopiccell.h"
#include "training/exams/cards/qdexamquestioncard.h"
#include "training/exams/qdexamreportviewcontroller.h"
#include "training/orders/goodsline.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Tables nested this deep keep Qt's rich-text layout busy for well over a minute.
QString nestedTables()
{
    // Builds one chain of tables 22 deep: 22 openings of table, row and cell, one character at the
    // bottom, then 22 matching closings, so every cell holds exactly the next table.
    return u"<table><tr><td>"_s.repeated(22) + u"课"_s + u"</td></tr></table>"_s.repeated(22);
}

// A one-line label taller than this, or a wrapped one taller than kMaxWrappedHeight at the
// phone's width, has laid the text out as something other than lines of characters.
constexpr int kMaxHeight = 120;
constexpr int kMaxWrappedHeight = 800;
// Every kept widget, every cell and the wrapped-height check use this one width, so the height
// measured is the height the screen would lay out.
constexpr int kPhoneWidth = 375;

// The widgets under `root` (and `root`) whose shown text contains `text`.
QList<QWidget *> widgetsShowing(QWidget *root, const QString &text)
{
    QList<QWidget *> all = root->findChildren<QWidget *>();
    // Root itself is checked too, so a root whose own text matches is counted like any child.
    all.prepend(root);
    QList<QWidget *> found;
    for (QWidget *w : all) {
        QString shown;
        // Only labels, buttons and message text views are read; any other widget leaves its shown
        // text empty and so is never counted.
        if (auto *label = qobject_cast<QLabel *>(w))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            shown = button->text();
        else if (auto *view = qobject_cast<MessageTextView *>(w))
            shown = view->text();
        // A containment test, not equality: a widget that puts words around the outside text still
        // counts as showing it.
        if (shown.contains(text))
            found << w;
    }
    return found;
}

} // namespace

// Each data row opens one screen with one outside text, waits until exactly the expected number of
// widgets show it, then checks that every such label is plain text and no taller than characters
// need.
class TestOutsideText final : public QObject
{
    Q_OBJECT

    struct Screen
    {
        const char *name;
        // The exact count the test waits for: fewer means a text never arrived, more means a
        // widget nobody listed shows it.
        int texts; // how many widgets show the outside text
        // Builds the screen or widget from the text and returns the root that widgetsShowing
        // searches.
        std::function<QWidget *(TestOutsideText *, const QString &)> open;
    };

    TestDataDir m_dir;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    // Owns every widget passed through keep; cleared first in cleanup.
    std::vector<std::unique_ptr<QWidget>> m_widgets;
    QList<SXContent> m_contents; // cells hold their content weakly

    // Takes ownership, sets the phone width while keeping the widget's own height, and shows it so
    // it lays out; returns the same pointer so callers can go on configuring it.
    template<class W> W *keep(W *widget)
    {
        m_widgets.emplace_back(widget);
        widget->resize(kPhoneWidth, widget->height());
        widget->show();
        return widget;
    }

    // keep sets only the width, so the row height is applied afterwards; the content goes into
    // m_contents before setContent so it outlives the cell's weak hold, and ext is passed through
    // unchanged.
    template<class Cell> Cell *cell(const SXContent &content, int height, const QVariant &ext = {})
    {
        auto *c = keep(SXTableViewCell::create<Cell>(u"outside"_s));
        c->resize(kPhoneWidth, height);
        m_contents << content;
        c->setContent(content, ext);
        return c;
    }

    QWidget *push(ViewController *screen)
    {
        // Pushed without animation, so nothing waits for a transition.
        m_phone->nav->pushViewController(screen, false);
        // Forces the view to load now, so its widgets exist before they are counted.
        screen->loadViewIfNeeded();
        return screen;
    }

    static const QList<Screen> &screens()
    {
        // Built once on first call; a data row stores only its index into this list, so the order
        // of entries fixes which row opens which screen.
        static const QList<Screen> list {
            {"course screen", 4,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    QJsonObject chapter = coursefixtures::chapter(u"h1"_s, 1);
                    // The text goes into four places (chapter title, course name, description,
                    // teacher name), hence a count of 4.
                    chapter[u"title"_s] = s;
                    QJsonObject course = coursefixtures::courseJson(u"h1"_s, {chapter});
                    course[u"name"_s] = s;
                    course[u"desc"_s] = s;
                    course[u"teacher"_s] = QJsonObject {{u"name"_s, s}};
                    // The screen fetches course_info from the test server, so its labels fill in
                    // only after the reply; the QTRY wait in the test covers that.
                    t->m_server->setJson(u"/api/course_info"_s,
                        QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"course"_s, course}}).toJson());
                    auto *screen = qobject_cast<QDCourseDetailViewController *>(
                        ScreenRegistry::instantiate(u"QDCourseDetailViewController"_s));
                    screen->setCourse_id(u"h1"_s);
                    screen->setAllowPlayVideo(true);
                    screen->setAllowChapterCourse(true);
                    return t->push(screen);
                }},
            {"downloaded course row", 1,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto row = QSharedPointer<DownloadCourseRow>::create();
                    row->courseName = s;
                    row->files = 2;
                    return t->cell<_QDDownloadSessionCell>(
                        row, int(_QDDownloadSessionCell::kRowHeight));
                }},
            {"downloaded chapter row", 1,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto chapter = SXModel::fillObj<QDChapter>(coursefixtures::chapter(u"h2"_s, 1));
                    chapter->title = s;
                    return t->cell<_QDDownloadCourseCell>(chapter,
                        int(_QDDownloadCourseCell::kRowHeight), QVariantMap {{u"filter"_s, 1}});
                }},
            {"player title", 1,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto *bar = t->keep(new PlayerTopBar);
                    bar->titleLabel()->setText(s);
                    return bar;
                }},
            {"discovery row", 2,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto channel = QSharedPointer<QDCommonChannel>::create();
                    channel->name = s;
                    channel->desc = s;
                    return t->cell<DiscoveryTableViewCell>(
                        channel, int(DiscoveryTableViewCell::kRowHeight));
                }},
            {"topic row", 3,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    // Title, content and author name carry the text (3 widgets); the level and
                    // timestamp are fixed so the row has all its fields.
                    const auto topic = SXModel::fillObj<QDTopic>(QJsonObject {{u"title"_s, s},
                        {u"content"_s, s}, {u"timestamp"_s, u"2026-03-01 10:00:00"_s},
                        {u"author"_s, QJsonObject {{u"name"_s, s}, {u"level"_s, 3}}}});
                    return t->cell<QDTopicCell>(topic, 200);
                }},
            {"exam question", 2,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto q = QSharedPointer<QDExamQuestion>::create();
                    q->id = u"q1"_s;
                    q->type = u"single"_s;
                    q->question = s;
                    q->score = 5;
                    q->choices = QSharedPointer<QDExamQuestionChoice>::create();
                    auto option = QSharedPointer<QDExamQuestionChoiceItem>::create();
                    option->code = u"A"_s;
                    option->choice = s;
                    q->choices->list.append(option);
                    auto *card = t->keep(QDExamQuestionCard::cardWithQuestion(q));
                    // keep gave the card its phone width; this sets a fixed height of 500 on top.
                    card->resize(kPhoneWidth, 500);
                    return card;
                }},
            {"exam result", 2,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto *screen = new QDExamReportViewController;
                    screen->setTitleStr(s);
                    screen->setMsg(s);
                    return t->push(screen);
                }},
            {"order goods line", 2,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto *line = t->keep(new QDOrderCellGoodItemView);
                    // The first field is left empty and the other two carry the text, giving the
                    // count of 2.
                    line->setLine({{}, s, s});
                    return line;
                }},
            {"inbox message", 1,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto *screen = new QDMyMessageDetailViewController;
                    screen->setContentText(s);
                    return t->push(screen);
                }},
            {"user centre header", 2,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto *header = t->keep(new UserCenterHeader);
                    XUser user;
                    user.nick_name = s;
                    user.FLevelName = s;
                    user.level = 2;
                    header->showUser(&user, true);
                    return header;
                }},
            {"server alert", 2,
                [](TestOutsideText *, const QString &s) -> QWidget * {
                    // Not kept in m_widgets; cleanup closes it by pressing its first button.
                    return AlertView::showAlert(s, s, u"确定"_s, {});
                }},
            {"conversation row", 2,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    auto model = std::make_shared<LumoConversationModel>(
                        ConversationInfo {u"zt_kefu"_s, ChatType::Chat, {}, 0});
                    model->setTitle(s);
                    auto *row = t->keep(new LumoConversationCell);
                    row->resize(kPhoneWidth, int(LumoConversationCell::kRowHeight));
                    row->setModel(model);
                    row->setLatestMessage(s, u"10:00"_s);
                    return row;
                }},
            {"chat bubble", 1,
                [](TestOutsideText *t, const QString &s) -> QWidget * {
                    MessageBody body;
                    body.kind = BodyKind::Text;
                    body.text = s;
                    auto message = ChatMessage::create(u"zt_kefu"_s, u"zt_kefu"_s, u"me"_s, body);
                    message->direction = MessageDirection::Receive;
                    const MessageModelPtr model(new LumoMessageModel(message));
                    // The height is computed from the model before the cell exists, so it is the
                    // height the bubble itself asks for.
                    const double height = LumoBaseMessageCell::cellHeightWithModel(
                        *model, &LumoBaseMessageCell::staticMetaObject);
                    auto *cell = t->keep(new LumoBaseMessageCell(
                        LumoBaseMessageCell::cellIdentifierWithModel(*model), model));
                    // The cell is capped at 2000 high, but the uncapped height is stored in
                    // bubbleHeight and checked at the end: a bubble asking for 60000 would get a
                    // 2000-high cell and still fail against 800.
                    cell->resize(kPhoneWidth, int(std::min(height, 2000.0)));
                    cell->setModel(model);
                    cell->setProperty("bubbleHeight", height);
                    return cell;
                }},
        };
        return list;
    }

private slots:
    void initTestCase()
    {
        // Animations off and learning screens registered once for the whole run; every row relies
        // on both.
        Animations::setEnabled(false);
        registerLearningScreens();
    }

    void init()
    {
        // Each row starts from an empty disk cache, a fresh test server set as the main server, a
        // fake reachability and a new phone with a bare root screen.
        DiskCache::shared().removeAll();
        m_server = std::make_unique<TestServer>();
        m_server->setJson(u"/api/save_progress"_s, R"({"ret":0})");
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        Services::setReachability(std::make_unique<FakeReachability>());
        m_phone = std::make_unique<Phone>(new ViewController);
    }

    void cleanup()
    {
        // Widgets go first, then the contents they pointed at, then the phone and its screens; HUD
        // and alerts are closed before services and the server are reset.
        m_widgets.clear();
        m_contents.clear();
        m_phone.reset();
        ProgressHUD::dismiss();
        // Loops until no alert is current, pressing the first button each time, so several stacked
        // alerts are all closed.
        while (AlertView::current())
            AlertView::current()->pressButton(0);
        Services::reset();
        m_server.reset();
    }

    void outsideTextShowsAsText_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char *, QString>> texts {
            {"bold", u"<b>粗体</b>"_s},
            {"link to a file", u"<a href=\"file:///etc/passwd\">点这里</a>"_s},
            {"huge picture", u"<img src=\"x\" width=60000 height=60000>标题"_s},
            {"nested tables", nestedTables()},
        };
        // Every screen is crossed with every text: 14 screens by 4 texts give 56 rows, named like
        // "course screen, bold".
        for (int i = 0; i < screens().size(); ++i) {
            for (const auto &[kind, text] : texts)
                QTest::addRow("%s, %s", screens().at(i).name, kind) << i << text;
        }
    }

    // The screen shows the characters themselves, in as little room as characters take.
    void outsideTextShowsAsText()
    {
        QFETCH(int, screen);
        QFETCH(QString, text);
        const Screen &s = screens().at(screen);
        QWidget *root = s.open(this, text);
        QVERIFY(root);
        // Waits up to kTryMs for the exact count, since some screens fill their labels only after
        // a server reply.
        QTRY_COMPARE_WITH_TIMEOUT(widgetsShowing(root, text).size(), s.texts, TestWaits::kTryMs);
        // Searched again after the wait; buttons and message text views only count toward the
        // total, and only labels get the format and height checks.
        for (QWidget *w : widgetsShowing(root, text)) {
            const QByteArray name
                = w->metaObject()->className() + QByteArray(" ") + w->objectName().toUtf8();
            if (auto *label = qobject_cast<QLabel *>(w)) {
                QVERIFY2(label->textFormat() == Qt::PlainText, name);
                // A wrapped label is measured at the phone width, a one-line label by its size
                // hint; each is held to its own limit, 800 or 120.
                const int height = label->wordWrap() ? label->heightForWidth(kPhoneWidth)
                                                     : label->sizeHint().height();
                QVERIFY2(height <= (label->wordWrap() ? kMaxWrappedHeight : kMaxHeight),
                    QByteArray(name + " is " + QByteArray::number(height) + " high"));
            }
        }
        // A bubble of a few lines of characters, not of a laid-out page.
        const QVariant bubble = root->property("bubbleHeight");
        // Only the chat bubble root sets this property; every other root returns an invalid value
        // and skips the check.
        if (bubble.isValid())
            QVERIFY2(bubble.toDouble() <= kMaxWrappedHeight,
                QByteArray::number(bubble.toDouble()).constData());
    }
};

// A full application object, since every row shows real widgets.
QTEST_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
