/*
 * Tests the topic list's content cell and footer cell. For the content cell it checks that
 * heightForContent matches the same layout rebuilt with a wrapping QLabel, which labels show for
 * which topic fields, and that a reused cell drops picture loads it no longer shows. For the
 * footer cell it checks button titles and which taps reach the delegate. Topics are parsed from
 * JSON text through SXModel::fillObj, the way list replies fill them. A local TestServer that can
 * hold replies stands in for picture loads.
 */
#include "api/model/board.h"
#include "platform/core/appdirs.h"
#include "platform/ui/style.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "support/webtesting.h"
#include "topics/list/qdtopiccell.h"
#include "topics/list/qdtopicfootercell.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QSharedPointer<QDTopic> topicFrom(const QByteArray &json)
{
    // Parses the JSON text and fills a QDTopic from its top-level object.
    return SXModel::fillObj<QDTopic>(QJsonDocument::fromJson(json).object());
}

// Records what a cell reports.
class Recorder final : public QObject, public SXTableViewCellDelegate
{
public:
    // Keeps only the action names, in the order the cell sends them; the arguments are ignored.
    void sxCell(SXTableViewCell *, const QByteArray &action, const QVariantList &) override
    {
        actions << action;
    }
    QList<QByteArray> actions;
};

} // namespace

class TestTopicCells : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataDir> m_data;

private slots:
    // One data directory serves all the tests in this class.
    void initTestCase() { m_data = std::make_unique<TestDataDir>(); }

    // Heights at W: 86 with a title (60 without; a numeric title is none), the text's wrapped
    // height in the 17-pixel font at W - 20 plus 6, and a third of (W - 40) plus 6 for pictures.
    void rowHeights_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("pictures");

        const QByteArray three = R"("image_urls":["/a.jpg","/b.jpg","/c.jpg"])";
        // Worked example at width 320: 86, plus the text's height at 300 plus 6, plus 280 / 3 ≈
        // 93.3 plus 6 for the pictures.
        QTest::newRow("title, text, three pictures")
            << R"({"title":"标题","content":"大家好，今天讨论的是安全生产培训的第三章内容，欢迎各位同学踊跃发言。",)"
                + three + "}"
            << 320 << 86 << true << true;
        // A numeric title counts as no title, so the base is 60, and only the text adds to it.
        QTest::newRow("numeric title counts as none")
            << QByteArray(R"({"title":2024,"content":"短文"})") << 375 << 60 << true << false;
        // An empty title and empty content leave the base of 60 with only the picture row added.
        QTest::newRow("pictures only")
            << R"({"title":"","content":"",)" + three + "}" << 375 << 60 << false << true;
        QTest::newRow("title only")
            << QByteArray(R"({"title":"只有标题"})") << 375 << 86 << false << false;
    }
    void rowHeights()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, width);
        QFETCH(int, base);
        QFETCH(bool, text);
        QFETCH(bool, pictures);

        const auto topic = topicFrom(json);
        QVERIFY(topic);
        qreal expected = base;
        QLabel label; // the text as a wrapping label of the same font lays it out
        label.setWordWrap(true);
        label.setFont(Style::font(17));
        label.setText(topic->content);
        if (text)
            expected += label.heightForWidth(width - 20) + 6;
        if (pictures)
            expected += (width - 40) / 3.0 + 6;
        // A tolerance of one pixel absorbs rounding between the cell's sum and the label's layout.
        const qreal height = QDTopicCell::heightForContent(topic, width, {});
        QVERIFY2(
            std::abs(height - expected) <= 1, qPrintable(u"%1 != %2"_s.arg(height).arg(expected)));

        // The cell shows what the height counted.
        std::unique_ptr<QDTopicCell> cell(SXTableViewCell::create<QDTopicCell>(u"QDTopicCell"_s));
        cell->resize(width, int(height));
        cell->setContent(topic, {});
        // The title is visible exactly when the base height counted one.
        QCOMPARE(cell->titleLabel()->isVisibleTo(cell.get()), base == 86);
        if (text) {
            QCOMPARE(cell->detailLabel()->textFormat(), Qt::PlainText);
            // The detail label is at least as tall as the wrapped text that the height counted.
            QVERIFY(cell->detailLabel()->height() >= label.heightForWidth(width - 20));
        }
    }

    // The time falls back to the time stamp; the pinned tag shows only for pinned topics.
    void contentRowTexts()
    {
        const auto topic
            = topicFrom(R"({"title":"<b>x</b>","created_at":"","timestamp":"2026-03-01 10:00:00",
            "on_top":true,"author":{"name":"王老师","level":3}})");
        std::unique_ptr<QDTopicCell> cell(SXTableViewCell::create<QDTopicCell>(u"QDTopicCell"_s));
        cell->resize(375, 86);
        cell->setContent(topic, {});
        QCOMPARE(cell->timeLabel()->text(), u"2026-03-01 10:00:00"_s);
        QCOMPARE(cell->nameLabel()->text(), u"王老师"_s);
        QCOMPARE(cell->titleLabel()->text(), u"<b>x</b>"_s);
        QCOMPARE(cell->titleLabel()->textFormat(), Qt::PlainText);
        QVERIFY(cell->tagLable()->isVisibleTo(cell.get()));
        QCOMPARE(cell->tagLable()->text(), u"置顶"_s);
        QCOMPARE(cell->levelLabel()->text(), u"LV3"_s);
        // The same cell is filled again after the topic changed, so labels that setContent fills
        // again must show the new values.
        topic->on_top = false;
        topic->created_at = u"3分钟前"_s;
        cell->setContent(topic, {});
        QCOMPARE(cell->timeLabel()->text(), u"3分钟前"_s);
        QVERIFY(!cell->tagLable()->isVisibleTo(cell.get()));
    }

    // A reused cell that showed five pictures and now shows one: the other four are hidden and
    // their pictures, still on their way, never land.
    void reuseCancelsPictureLoads()
    {
        TestServer server;
        // Every picture request gets an 8 by 8 red PNG, held back until it is released.
        server.setReply(u"/pic"_s, {200, "image/png", WebTesting::pngOf({8, 8}, Qt::red)});
        server.holdReplies(u"/pic"_s);
        QJsonArray five;
        for (int i = 0; i < 5; ++i)
            five.append(QString(server.origin() + u"/pic?n=%1"_s.arg(i)));
        auto topic = QSharedPointer<QDTopic>::create();
        topic->image_urls = five;
        std::unique_ptr<QDTopicCell> cell(SXTableViewCell::create<QDTopicCell>(u"QDTopicCell"_s));
        cell->resize(375, 200);
        cell->setContent(topic, {});
        // At least one of the five loads is in flight before the cell is reused.
        QTRY_VERIFY_WITH_TIMEOUT(server.heldCount() >= 1, TestWaits::kHangMs);
        QCOMPARE(cell->imageViewArr().size(), 5);

        cell->prepareForReuse();
        auto other = QSharedPointer<QDTopic>::create();
        other->image_urls = QJsonArray {QString(server.origin() + u"/pic?n=9"_s)};
        cell->setContent(other, {});
        // Releases the held replies for the five old pictures and for the new one.
        server.releaseHeld();
        QLabel *first = cell->imageViewArr().at(0);
        QTRY_VERIFY_WITH_TIMEOUT(
            !first->pixmap().isNull() && first->pixmap().toImage().pixel(4, 4) == qRgb(255, 0, 0),
            TestWaits::kHangMs);
        // Waits a little longer so that late replies for the old pictures would have arrived
        // before the remaining views are checked.
        QTest::qWait(100);
        for (int i = 1; i < 5; ++i) {
            QLabel *view = cell->imageViewArr().at(i);
            QVERIFY(!view->isVisibleTo(cell.get()));
            QVERIFY(view->pixmap().isNull());
        }
    }

    // Counts of 0 or less read "评论" and "赞"; views read as numbers; a liked topic's button
    // is selected, orange, and sends nothing when tapped.
    void footerTitlesAndLike()
    {
        // Zero and negative reply counts both read as the word, not as a number.
        QCOMPARE(QDTopicFooterCell::replyTitle(0), u"评论"_s);
        QCOMPARE(QDTopicFooterCell::replyTitle(-2), u"评论"_s);
        QCOMPARE(QDTopicFooterCell::replyTitle(12), u"12"_s);
        QCOMPARE(QDTopicFooterCell::upTitle(0), u"赞"_s);
        QCOMPARE(QDTopicFooterCell::upTitle(3), u"3"_s);

        Recorder recorder;
        std::unique_ptr<QDTopicFooterCell> cell(
            SXTableViewCell::create<QDTopicFooterCell>(u"QDTopicFooterCell"_s));
        cell->setDelegate(&recorder);
        cell->resize(375, 40);
        cell->show();
        auto topic = QSharedPointer<QDTopic>::create();
        cell->setContent(topic, {});
        // The watch count shows as a number even at zero.
        QCOMPARE(cell->watchButton()->text(), u"0"_s);
        QCOMPARE(cell->shareButton()->text(), u"分享"_s);
        // The four buttons share the width equally: 375 / 4 = 93.
        QCOMPARE(cell->upButton()->width(), 375 / 4);
        for (auto *button :
            {cell->watchButton(), cell->replyButton(), cell->upButton(), cell->shareButton()})
            QTest::mouseClick(button, Qt::LeftButton);
        // An unliked topic forwards every tap, in the order the buttons were clicked.
        QCOMPARE(recorder.actions, (QList<QByteArray> {"onWatch", "onReply", "onUp", "onShare"}));

        recorder.actions.clear();
        topic->has_voted = true;
        topic->votes = 5;
        cell->setContent(topic, {});
        // After has_voted, the button is selected and shows the vote count 5 instead of the word.
        QVERIFY(cell->upButton()->isSelected());
        QCOMPARE(cell->upButton()->titleColor(), QColor(0xE6, 0x7E, 0x57));
        QCOMPARE(cell->upButton()->text(), u"5"_s);
        QTest::mouseClick(cell->upButton(), Qt::LeftButton);
        // Tapping an already liked topic's button sends no action to the delegate.
        QVERIFY(recorder.actions.isEmpty());
        // The like icon's box is 14 x 14 (2-point insets), the others' 18 x 18.
        QCOMPARE(cell->upButton()->iconRect().size(), QSize(14, 14));
        QCOMPARE(cell->replyButton()->iconRect().size(), QSize(18, 18));
    }
};

QTEST_MAIN(TestTopicCells)
#include "tst_topiccells.moc"
