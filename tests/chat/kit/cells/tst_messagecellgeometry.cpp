/*
 * Checks the pure geometry functions behind the message cells. These are the reuse identifier
 * chosen by body kind and direction, the message-part and row heights under the default insets,
 * the text measuring width and the sizing of picture bubbles. Every input is a plain struct, so no
 * widget is built.
 */
#include "chat/kit/cells/messagecellgeometry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The cells' defaults: received (8, 15, 8, 10), sent (8, 10, 8, 15), rows (8, 0, 8, 0).
BubbleInsets defaultInsets()
{
    BubbleInsets insets;
    insets.left = QMarginsF(15, 8, 10, 8);
    insets.right = QMarginsF(10, 8, 15, 8);
    insets.bubble = QMarginsF(0, 8, 0, 8);
    // The widest a bubble may grow. textMeasuringWidth starts from this value.
    insets.maxWidth = 200;
    return insets;
}

// The avatar size and name-line height passed to messageRowHeight.
constexpr double kAvatar = 40;
constexpr double kNameHeight = 15;

} // namespace

Q_DECLARE_METATYPE(BodyKind)

class TestMessageCellGeometry : public QObject
{
    Q_OBJECT
private slots:
    void identifiersByKindAndDirection_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("sent text") << BodyKind::Text << true << u"LumoMessageCellSendText"_s;
        QTest::newRow("received image")
            << BodyKind::Image << false << u"LumoMessageCellRecvImage"_s;
        QTest::newRow("sent video") << BodyKind::Video << true << u"LumoMessageCellSendVideo"_s;
        QTest::newRow("received location")
            << BodyKind::Location << false << u"LumoMessageCellRecvLocation"_s;
        QTest::newRow("sent voice") << BodyKind::Voice << true << u"LumoMessageCellSendVoice"_s;
        QTest::newRow("received file") << BodyKind::File << false << u"LumoMessageCellRecvFile"_s;
        // A command and an out-of-range kind get no identifier, whatever their direction.
        QTest::newRow("command") << BodyKind::Command << true << QString();
        QTest::newRow("unknown code") << BodyKind(42) << false << QString();
    }
    void identifiersByKindAndDirection()
    {
        QFETCH(BodyKind, kind);
        QFETCH(bool, sent);
        QFETCH(QString, identifier);
        QCOMPARE(messageCellIdentifier(kind, sent), identifier);
    }

    void rowHeightsWithTheDefaults_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<double>("textHeight");
        QTest::addColumn<QSizeF>("thumbnail");
        QTest::addColumn<double>("messagePart");
        QTest::addColumn<double>("row");
        // The row is the message part plus 5, but never less than 60, which is 40 + 15 + 5. So the
        // unknown kind's part of 36 gives a row of 60, while the other rows run part + 5, for
        // example 66 to 71.
        QTest::newRow("one-line text") << BodyKind::Text << 18.0 << QSizeF() << 66.0 << 71.0;
        QTest::newRow("three-line text") << BodyKind::Text << 54.0 << QSizeF() << 100.0 << 105.0;
        QTest::newRow("voice") << BodyKind::Voice << 0.0 << QSizeF() << 59.0 << 64.0;
        QTest::newRow("location") << BodyKind::Location << 0.0 << QSizeF() << 131.0 << 136.0;
        QTest::newRow("short file") << BodyKind::File << 0.0 << QSizeF() << 71.0 << 76.0;
        // For pictures the part is the content height plus 36. Wide: 90 + 36 = 126. Tall: 120 + 36
        // = 156. A picture of no size is laid out like the tall one, at 156.
        QTest::newRow("wide picture")
            << BodyKind::Image << 0.0 << QSizeF(400, 300) << 126.0 << 131.0;
        QTest::newRow("tall picture")
            << BodyKind::Image << 0.0 << QSizeF(300, 400) << 156.0 << 161.0;
        QTest::newRow("picture of no size") << BodyKind::Video << 0.0 << QSizeF() << 156.0 << 161.0;
        QTest::newRow("unknown kind") << BodyKind(9) << 0.0 << QSizeF() << 36.0 << 60.0;
    }
    void rowHeightsWithTheDefaults()
    {
        QFETCH(BodyKind, kind);
        QFETCH(double, textHeight);
        QFETCH(QSizeF, thumbnail);
        QFETCH(double, messagePart);
        QFETCH(double, row);
        MessageContent content;
        content.kind = kind;
        content.textHeight = textHeight;
        content.thumbnailSize = thumbnail;
        const double part = messagePartHeight(defaultInsets(), content);
        QCOMPARE(part, messagePart);
        QCOMPARE(messageRowHeight(kAvatar, kNameHeight, part), row);
    }

    void textsAreMeasuredAtTheBubbleWidthLessTheMeanInsets()
    {
        // Worked: 200 less the mean of the received (15 + 10) and sent (10 + 15) horizontal
        // insets, that is 200 - 25 = 175.
        QCOMPARE(textMeasuringWidth(defaultInsets()), 175.0);
    }

    void picturesKeepTheirLongerSideAt120()
    {
        const QMarginsF left = defaultInsets().left;
        // Bubble width is the content width plus the 15 + 10 horizontal insets. The wide picture
        // gives 120 + 25 = 145 and the tall one 90 + 25 = 115. A zero width still gives 145.
        QCOMPARE(pictureBubbleWidth(QSizeF(400, 300), left), 145.0);
        QCOMPARE(pictureBubbleContentSize(QSizeF(400, 300)), QSizeF(120, 90));
        QCOMPARE(pictureBubbleWidth(QSizeF(300, 400), left), 115.0);
        QCOMPARE(pictureBubbleContentSize(QSizeF(300, 400)), QSizeF(90, 120));
        QCOMPARE(pictureBubbleWidth(QSizeF(0, 400), left), 145.0);
    }
};

QTEST_MAIN(TestMessageCellGeometry)
#include "tst_messagecellgeometry.moc"
