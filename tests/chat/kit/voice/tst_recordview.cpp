/*
 * Drives a record view through a press, a drag out and back, and a release, checking its cancel
 * hint and whether that hint is on red. It also ties the view's level picture to a fake recorder's
 * peak through the shared device manager. The manager gets the fake's devices before the view is
 * built, and recording is started and cancelled on the manager, not on the view.
 */
#include "chat/kit/kitresources.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "chat/kit/voice/lumorecordview.h"
#include "support/fakes/fakeaudio.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestRecordView : public QObject
{
    Q_OBJECT
private slots:
    void theHintFollowsTheFingerAndThePictureTheVoice()
    {
        TestDataDir data;
        FakeAudio audio;
        LMCDDeviceManager *manager = LMCDDeviceManager::sharedInstance();
        manager->setDevices(audio.devices());
        LumoRecordView view(QRect(0, 0, 140, 140));
        view.show();
        QCOMPARE(view.voiceMessageAnimationImages().size(), 20);
        QCOMPARE(view.voiceMessageAnimationImages().last(),
            u"LumoUIResource.bundle/VoiceSearchFeedback020"_s);
        QCOMPARE(view.hintText(), kitText("message.toolBar.record.upCancel"));

        view.recordButtonTouchDown();
        QVERIFY(view.isAnimating());
        view.recordButtonDragOutside();
        QCOMPARE(view.hintText(), kitText("message.toolBar.record.loosenCancel"));
        QVERIFY(view.hintOnRed());
        view.recordButtonDragInside();
        QCOMPARE(view.hintText(), kitText("message.toolBar.record.upCancel"));
        QVERIFY(!view.hintOnRed());

        // A full level shows the last picture, not one past the end.
        audio.recorder->peak = 1.0;
        // With twenty pictures, the loudest level must land on index 19, the last one.
        manager->asyncStartRecordingWithFileName(u"talk.amr"_s, {});
        QTRY_COMPARE_WITH_TIMEOUT(view.shownImageIndex(), 19, TestWaits::kTryMs);
        manager->cancelCurrentRecording();
        QTRY_COMPARE_WITH_TIMEOUT(
            view.shownImageIndex(), 0, TestWaits::kTryMs); // nothing records: level 0

        // Releasing inside the button ends the press, so the animation started by the touch down
        // stops.
        view.recordButtonTouchUpInside();
        QVERIFY(!view.isAnimating());
    }
};

QTEST_MAIN(TestRecordView)
#include "tst_recordview.moc"
