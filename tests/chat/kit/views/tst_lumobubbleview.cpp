/*
 * Checks where LumoBubbleView places its children for text, voice, video, location and GIF
 * bubbles, given its margins and a direction flag that is true for the sent bubbles here. Each
 * geometry is read back after show().
 */
#include "chat/kit/views/lumobubbleview.h"
#include "chat/kit/views/messagetextview.h"
#include "chat/kit/views/stretchimageview.h"
#include "platform/ui/imageview.h"

#include <QLabel>
#include <QTest>

class TestLumoBubbleView : public QObject
{
    Q_OBJECT
private slots:
    void textKeepsItsInsetsAndEqualUpdatesChangeNothing()
    {
        LumoBubbleView bubble(QMarginsF(10, 8, 15, 8), true);
        bubble.setupTextBubbleView();
        bubble.resize(120, 40);
        bubble.show();
        // Margins are left 10, top 8, right 15, bottom 8. A 120 × 40 bubble therefore gives the
        // label x = 10, y = 8, width 120 − 10 − 15 = 95 and height 40 − 8 − 8 = 24.
        QCOMPARE(bubble.textLabel()->geometry(), QRect(10, 8, 95, 24));
        bubble.updateMargin(QMarginsF(10, 8, 15, 8));
        // An update equal to the current margins is not counted as a change. The swapped margins
        // that follow count once and move the label to x = 15.
        QCOMPARE(bubble.marginChanges(), 0);
        bubble.updateMargin(QMarginsF(15, 8, 10, 8));
        QCOMPARE(bubble.marginChanges(), 1);
        QCOMPARE(bubble.textLabel()->geometry(), QRect(15, 8, 95, 24));
        QCOMPARE(bubble.backgroundImageView()->geometry(), QRect(0, 0, 120, 40));
    }

    void voiceLaysOutByDirection()
    {
        const QMarginsF margin(15, 8, 10, 8);
        LumoBubbleView received(margin, false);
        received.setupVoiceBubbleView();
        received.resize(100, 39);
        received.show();
        // Sound picture at the left, duration to its right, the mark on the right edge.
        QCOMPARE(received.voiceImageView()->geometry(), QRect(15, 8, 23, 23));
        QCOMPARE(received.voiceDurationLabel()->x(), 15 + 23 + 10);
        // At x = 95 the 10-point mark runs 5 points past the right edge of the 100-wide bubble.
        QCOMPARE(received.isReadView()->geometry(), QRect(95, 0, 10, 10));
        QVERIFY(!received.isReadView()->isHidden());

        LumoBubbleView sent(QMarginsF(10, 8, 15, 8), true);
        sent.setupVoiceBubbleView();
        sent.resize(100, 39);
        sent.show();
        // For a sent bubble the sound picture sits against the right margin at 100 − 15 − 23 = 62,
        // and the duration ends 10 points before it, at 52.
        QCOMPARE(sent.voiceImageView()->geometry(), QRect(62, 8, 23, 23));
        QCOMPARE(sent.voiceDurationLabel()->geometry().right() + 1, 62 - 10);
        QVERIFY(sent.isReadView()->isHidden());
    }

    void videoMarkLocationLabelAndGifBounds()
    {
        LumoBubbleView video(QMarginsF(10, 10, 10, 10), true);
        video.setupVideoBubbleView();
        video.resize(140, 110);
        video.show();
        // 140 × 110 less 10 on each side leaves 120 × 90. The 60 × 60 tag sits at ((120 − 60) / 2,
        // (90 − 60) / 2) = (30, 15).
        QCOMPARE(video.videoTagView()->geometry(), QRect(30, 15, 60, 60));

        LumoBubbleView location(QMarginsF(10, 10, 10, 10), false);
        location.setupLocationBubbleView();
        location.resize(140, 110);
        location.show();
        // The label fills the bottom 27 points of that 120 × 90 area: 63 + 27 = 90.
        QCOMPARE(location.locationLabel()->geometry(), QRect(0, 63, 120, 27));

        LumoBubbleView gif(QMarginsF(), false);
        gif.setupGifBubbleView();
        gif.resize(300, 100);
        gif.show();
        // After a resize to 300 × 100, the GIF bubble is 100 wide, its height here, and shows no
        // background picture.
        QCOMPARE(gif.width(), 100);
        QVERIFY(gif.backgroundImageView()->isHidden());
    }
};

QTEST_MAIN(TestLumoBubbleView)
#include "tst_lumobubbleview.moc"
