/*
 * Builds the kit's message cells the way a table would, by identifier and measured height at a
 * width of 375, around models from makeModel. It then checks what they show and where: the
 * delivery state beside sent messages, avatar and bubble placement by direction, and class-style
 * values a subclass keeps apart from its base. It also covers tap reports to a delegate, the
 * height measured once per model, redrawing a reused cell, the big-expression cell and the time
 * cell. Recorder collects delegate callbacks as short words, so each test compares them as one
 * list.
 */
#include "chat/kit/cells/classstyle.h"
#include "chat/kit/cells/lumobasemessagecell.h"
#include "chat/kit/cells/lumocustommessagecell.h"
#include "chat/kit/cells/lumomessagetimecell.h"
#include "chat/kit/model/lumomessagemodel.h"
#include "chat/kit/views/lumobubbleview.h"
#include "chat/kit/views/messagetextview.h"
#include "chat/kit/views/stretchimageview.h"
#include "platform/ui/imageview.h"
#include "platform/ui/table/activityindicatorview.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Every model carries the same body fields whatever its kind (duration 7, size 400x300, an
// address), so each kind finds what it draws. Sent messages go from "me" to zt_kefu, and received
// ones the other way.
MessageModelPtr makeModel(BodyKind kind, bool sent, MessageStatus status = MessageStatus::Delivered,
    const QString &text = u"你好"_s)
{
    MessageBody body;
    body.kind = kind;
    body.text = text;
    body.duration = 7;
    body.size = QSizeF(400, 300);
    body.address = u"北京市海淀区"_s;
    auto message = ChatMessage::create(
        u"zt_kefu"_s, sent ? u"me"_s : u"zt_kefu"_s, sent ? u"zt_kefu"_s : u"me"_s, body);
    message->direction = sent ? MessageDirection::Send : MessageDirection::Receive;
    message->status = status;
    return MessageModelPtr(new LumoMessageModel(message));
}

// A list-made cell, shown at its row height in a 375-wide table row.
template<class Cell> std::unique_ptr<Cell> makeCell(const MessageModelPtr &model)
{
    // The height comes from the cell's own class style, as a table row would get it. The cell is
    // then shown, so the visibility checks on its parts hold.
    auto cell = std::make_unique<Cell>(Cell::cellIdentifierWithModel(*model), model);
    cell->setModel(model);
    cell->resize(375, int(Cell::cellHeightWithModel(*model, &Cell::staticMetaObject)));
    cell->show();
    return cell;
}

// Turns each delegate callback into one word. The tests compare the whole list, order included.
struct Recorder final : LumoMessageCellDelegate
{
    QStringList calls;
    void messageCellSelected(const MessageModelPtr &) override { calls << u"selected"_s; }
    void statusButtonSelcted(const MessageModelPtr &, LumoMessageCell *) override
    {
        calls << u"resend"_s;
    }
    void avatarViewSelcted(const MessageModelPtr &) override { calls << u"avatar"_s; }
};

} // namespace

// A subclass with no code of its own. It serves as a separate meta-object, so ClassStyle can hold
// values for it apart from the base class.
class CustomTextCell final : public LumoBaseMessageCell
{
    Q_OBJECT
public:
    using LumoBaseMessageCell::LumoBaseMessageCell;
};

Q_DECLARE_METATYPE(MessageStatus)

class TestMessageCells : public QObject
{
    Q_OBJECT
private slots:
    void deliveryStateShowsBesideSentMessagesOnly_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<MessageStatus>("status");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("shown"); // r: resend, s: spinner, h: read label
        QTest::newRow("delivering") << true << MessageStatus::Delivering << false << u"s"_s;
        QTest::newRow("delivered") << true << MessageStatus::Delivered << false << u""_s;
        QTest::newRow("delivered and read") << true << MessageStatus::Delivered << true << u"h"_s;
        QTest::newRow("failed") << true << MessageStatus::Failed << false << u"r"_s;
        QTest::newRow("pending") << true << MessageStatus::Pending << false << u"r"_s;
        // A received message shows none of the three, even when it failed.
        QTest::newRow("received, failed") << false << MessageStatus::Failed << false << u""_s;
    }
    void deliveryStateShowsBesideSentMessagesOnly()
    {
        QFETCH(bool, sent);
        QFETCH(MessageStatus, status);
        QFETCH(bool, read);
        QFETCH(QString, shown);
        MessageModelPtr model = makeModel(BodyKind::Text, sent, status);
        // Both the message's read ack and the model's read flag are set, so the read label depends
        // on both together.
        model->message()->isReadAcked = read;
        model->setIsMessageRead(read);
        auto cell = makeCell<LumoBaseMessageCell>(model);
        QCOMPARE(cell->statusButton()->isVisible(), shown.contains(u'r'));
        QCOMPARE(cell->activity()->isVisible(), shown.contains(u's'));
        QCOMPARE(cell->hasRead()->isVisible(), shown.contains(u'h'));
        if (shown.contains(u'h'))
            QCOMPARE(cell->hasRead()->text(), u"已读"_s);
    }

    void theResendButtonReportsModelAndCell()
    {
        MessageModelPtr model = makeModel(BodyKind::Text, true, MessageStatus::Failed);
        auto cell = makeCell<LumoBaseMessageCell>(model);
        Recorder recorder;
        cell->setDelegate(&recorder);
        QTest::mouseClick(cell->statusButton(), Qt::LeftButton);
        QCOMPARE(recorder.calls, QStringList {u"resend"_s});
        // The button stands 10 left of the bubble, centred on the row.
        QCOMPARE(cell->statusButton()->geometry().right() + 1 + 10, cell->bubbleView()->x());
    }

    void sentBubblesStandLeftOfTheAvatarAndReceivedRight()
    {
        // Pins the base avatar at 40, so the positions below do not depend on what earlier
        // measurements left in the style.
        LumoBaseMessageCell::ensureClassDefaults(&LumoBaseMessageCell::staticMetaObject);
        ClassStyle::set(&LumoBaseMessageCell::staticMetaObject, "avatarSize", 40.0);
        auto sent = makeCell<LumoBaseMessageCell>(makeModel(BodyKind::Voice, true));
        // Worked: the sent avatar is 10 from the right, at 375 - 10 - 40 = 325, and its bubble
        // ends 10 before that. The received avatar sits at x 10, and its bubble starts at 10 + 40
        // + 10 = 60.
        QCOMPARE(sent->avatarView()->geometry(), QRect(325, 10, 40, 40));
        QCOMPARE(sent->bubbleView()->geometry().right() + 1, 325 - 10);
        QCOMPARE(sent->bubbleView()->y(), 15); // below the name line
        // 64 is the voice row height that the geometry functions give with the defaults.
        QCOMPARE(sent->height(), 64);
        auto received = makeCell<LumoBaseMessageCell>(makeModel(BodyKind::Voice, false));
        QCOMPARE(received->avatarView()->geometry(), QRect(10, 10, 40, 40));
        QCOMPARE(received->bubbleView()->x(), 60);
        QCOMPARE(received->bubbleView()->voiceDurationLabel()->text(), u"7''"_s);
        // The unplayed mark shows only on the received voice bubble.
        QVERIFY(received->bubbleView()->isReadView()->isVisible());
        QVERIFY(!sent->bubbleView()->isReadView()->isVisible());
        // The unplayed mark sits on the bubble's top right corner, whole: its outer half shows
        // beside the bubble too.
        const QImage picture = received->grab().toImage();
        const QRect bubble = received->bubbleView()->geometry();
        // Samples one point 2 px inside the bubble's right edge and one 3 px outside it; both must
        // be the mark's red.
        QCOMPARE(picture.pixelColor(bubble.right() - 2, bubble.top() + 5), QColor(0xff3b30));
        QCOMPARE(picture.pixelColor(bubble.right() + 3, bubble.top() + 5), QColor(0xff3b30));
        // Every bubble ends with the insets of its direction.
        QCOMPARE(sent->bubbleView()->margin(), QMarginsF(10, 8, 15, 8));
        QCOMPARE(received->bubbleView()->margin(), QMarginsF(15, 8, 10, 8));
    }

    void aSubclassKeepsItsOwnAvatarWhileTheBaseTakesTheControllers()
    {
        LumoBaseMessageCell::ensureClassDefaults(&LumoBaseMessageCell::staticMetaObject);
        ClassStyle::set(&LumoBaseMessageCell::staticMetaObject, "avatarSize", 40.0);
        ClassStyle::set(&LumoBaseMessageCell::staticMetaObject, "avatarCornerRadius", 20.0);
        MessageModelPtr model = makeModel(BodyKind::Text, false);
        // Measuring with the subclass's meta-object gives that class its own defaults, a 30-point
        // avatar with radius 0, while the base class keeps the 40 set above.
        LumoBaseMessageCell::cellHeightWithModel(*model, &CustomTextCell::staticMetaObject);
        QCOMPARE(
            ClassStyle::value(&CustomTextCell::staticMetaObject, "avatarSize").toDouble(), 30.0);
        QCOMPARE(
            ClassStyle::value(&CustomTextCell::staticMetaObject, "avatarCornerRadius").toDouble(),
            0.0);
        QCOMPARE(ClassStyle::value(&LumoBaseMessageCell::staticMetaObject, "avatarSize").toDouble(),
            40.0);
        // A big expression takes the base class's values.
        QCOMPARE(LumoBaseMessageCell::cellHeightWithModel(
                     *model, &LumoCustomMessageCell::staticMetaObject),
            100.0);
    }

    void tapsOnBubblesReportAllButPlainTexts()
    {
        // Taps reach the table's viewport: a plain widget stands in for it.
        const QList<std::pair<BodyKind, QStringList>> cases {
            {BodyKind::Text, {u"avatar"_s}},
            {BodyKind::Image, {u"selected"_s, u"avatar"_s}},
            {BodyKind::Location, {u"selected"_s, u"avatar"_s}},
            {BodyKind(9), {u"avatar"_s}},
        };
        // Each case gets a fresh viewport, cell and recorder. The test taps the bubble, then the
        // avatar, so the avatar tap is always the last word in the list.
        for (const auto &[kind, expected] : cases) {
            QWidget viewport;
            viewport.resize(375, 300);
            MessageModelPtr model = makeModel(kind, false);
            auto *cell = new LumoBaseMessageCell(u"cell"_s, model, &viewport);
            cell->setModel(model);
            cell->setGeometry(0, 20, 375, 200);
            viewport.show();
            Recorder recorder;
            cell->setDelegate(&recorder);
            // Centres are moved into viewport coordinates by adding the cell's position, because
            // the clicks go to the viewport.
            const QPoint bubble = cell->bubbleView()->geometry().center() + cell->pos();
            const QPoint avatar = cell->avatarView()->geometry().center() + cell->pos();
            QTest::mouseClick(&viewport, Qt::LeftButton, {}, bubble);
            QTest::mouseClick(&viewport, Qt::LeftButton, {}, avatar);
            QCOMPARE(recorder.calls, expected);
        }
    }

    void theHeightIsMeasuredOncePerModel()
    {
        MessageModelPtr model = makeModel(BodyKind::Text, true);
        // The first measurement is kept per model. A later bubbleMargin of 30 leaves it unchanged,
        // and the margin is set back to 8 afterwards so later tests see the default.
        const double first
            = LumoMessageCell::cellHeightWithModel(*model, &LumoMessageCell::staticMetaObject);
        // At least 66, the one-line text part from the geometry defaults.
        QVERIFY(first >= 66);
        ClassStyle::set(&LumoMessageCell::staticMetaObject, "bubbleMargin",
            QVariant::fromValue(QMarginsF(0, 30, 0, 30)));
        QCOMPARE(LumoMessageCell::cellHeightWithModel(*model, &LumoMessageCell::staticMetaObject),
            first);
        ClassStyle::set(&LumoMessageCell::staticMetaObject, "bubbleMargin",
            QVariant::fromValue(QMarginsF(0, 8, 0, 8)));
    }

    void aReusedTextCellDrawsItsNewMessage()
    {
        // A long text, then a short one. The reused cell must end up with the same bubble and the
        // same pixels as a cell made fresh for the short text.
        const MessageModelPtr first = makeModel(BodyKind::Text, false, MessageStatus::Delivered,
            u"课程视频打不开，一直在缓冲，换了网络也一样，请帮忙看看。"_s);
        const MessageModelPtr second
            = makeModel(BodyKind::Text, false, MessageStatus::Delivered, u"已经可以播放了"_s);
        const auto grab = [](LumoMessageCell &cell) {
            QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            cell.render(&image);
            return image;
        };
        auto reused = makeCell<LumoBaseMessageCell>(first);
        // Draws once with the first text, so the reuse has an old layout to replace.
        grab(*reused);
        reused->setModel(second);
        reused->resize(375,
            int(LumoBaseMessageCell::cellHeightWithModel(
                *second, &LumoBaseMessageCell::staticMetaObject)));
        auto fresh = makeCell<LumoBaseMessageCell>(second);
        QCOMPARE(reused->bubbleView()->textLabel()->text(), second->text());
        QCOMPARE(reused->bubbleView()->geometry(), fresh->bubbleView()->geometry());
        QCOMPARE(grab(*reused), grab(*fresh));

        // Shown again for the same message, the cell keeps the lines it laid out.
        const int layouts = MessageTextView::layoutsMade();
        reused->setModel(second);
        grab(*reused);
        QCOMPARE(MessageTextView::layoutsMade(), layouts);
    }

    void bigExpressionsAndTimeRows()
    {
        MessageModelPtr model = makeModel(BodyKind::Text, false);
        // Even a plain text model in the big-expression cell gets the received Gif identifier, a
        // height of 100, a bubble at most 100 wide and no bubble background.
        auto cell = makeCell<LumoCustomMessageCell>(model);
        QCOMPARE(cell->reuseIdentifier(), u"LumoMessageCellRecvGif"_s);
        QCOMPARE(cell->height(), 100);
        QVERIFY(cell->bubbleView()->width() <= 100);
        QCOMPARE(cell->bubbleView()->kind(), LumoBubbleView::Kind::Gif);
        QVERIFY(!cell->bubbleView()->backgroundImageView()->isVisible());

        LumoMessageTimeCell time;
        // The tags in the title stay literal, because the label uses plain text. The label is
        // inset 5 on every side of the 375x30 cell, which gives 365x20.
        time.setTitle(u"<b>昨天 10:05</b>"_s);
        time.resize(375, 30);
        time.show();
        QCOMPARE(time.reuseIdentifier(), u"MessageTimeCell"_s);
        QCOMPARE(time.titleLabel()->geometry(), QRect(5, 5, 365, 20));
        QCOMPARE(time.titleLabel()->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestMessageCells)
#include "tst_messagecells.moc"
