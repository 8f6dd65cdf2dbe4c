/*
 * Checks the more panel under the chat bar. The constructor's type sets the panel height and
 * whether a video call button exists. Photo and camera are fixed items. Inserted items fill a grid
 * of four columns and two rows per page, and a page control and wider scroll content appear once a
 * second page is needed. Each button is found by tag 1000 plus its slot index, and taps reach the
 * delegate.
 */
#include "chat/kit/moreview/lumochatbarmoreview.h"
#include "chat/kit/views/kitbutton.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/pagingscrollview.h"

#include <QTest>

namespace {

// Records every delegate callback in call order. A custom item reports its slot index, so the test
// can tell which button reached which method.
struct Taps : LumoChatBarMoreViewDelegate
{
    QStringList heard;
    void moreViewTakePicAction(LumoChatBarMoreView *) override
    {
        heard << QStringLiteral("camera");
    }
    void moreViewPhotoAction(LumoChatBarMoreView *) override { heard << QStringLiteral("photo"); }
    void moreView(LumoChatBarMoreView *, int index) override
    {
        heard << QStringLiteral("item %1").arg(index);
    }
};

// Any non-null image will do; only the buttons' places and taps are checked, not what they draw.
QImage dot()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

class TestLumoChatBarMoreView : public QObject
{
    Q_OBJECT
private slots:
    void panelHeightAndFixedItemsFollowTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("height");
        // Type 0 grows an 80-high frame to 150 and gets a video call button. Type 1 keeps 80, and
        // an unknown type such as 7 keeps its frame height of 120.
        QTest::newRow("one-to-one") << 0 << 80 << 150;
        QTest::newRow("group") << 1 << 80 << 80;
        QTest::newRow("other keeps its frame") << 7 << 120 << 120;
    }
    void panelHeightAndFixedItemsFollowTheType()
    {
        QFETCH(int, type);
        QFETCH(int, frameHeight);
        QFETCH(int, height);
        LumoChatBarMoreView panel(QRect(0, 46, 320, frameHeight), type);
        QCOMPARE(panel.height(), height);
        QCOMPARE(panel.y(), 46);
        // g = (320 - 200) / 5 = 24; the camera sits at g + 100, not at slot 2.
        QCOMPARE(panel.photoButton()->geometry(), QRect(24, 10, 50, 50));
        QCOMPARE(panel.takePicButton()->geometry(), QRect(124, 10, 50, 50));
        QCOMPARE(panel.buttonWithTag(1000), panel.photoButton());
        QCOMPARE(panel.buttonWithTag(1002), panel.takePicButton());
        QVERIFY(!panel.buttonWithTag(1001));
        // maxIndex is the highest used slot, not a count: slot 1 is empty here, yet the answer is
        // 2.
        QCOMPARE(panel.maxIndex(), 2);
        QVERIFY(panel.pageControl()->isHidden());
        QCOMPARE(panel.videoCallButton() != nullptr, type == 0);
    }

    void slotsFillFourColumnsTwoRowsAPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QRectF>("slot");
        // W 375: g = 35.
        QTest::newRow("0") << 0 << QRectF(35, 10, 50, 50);
        QTest::newRow("2") << 2 << QRectF(205, 10, 50, 50);
        QTest::newRow("3") << 3 << QRectF(290, 10, 50, 50);
        QTest::newRow("4: second row") << 4 << QRectF(35, 80, 50, 50);
        QTest::newRow("8: second page") << 8 << QRectF(375 + 35, 10, 50, 50);
        QTest::newRow("13") << 13 << QRectF(375 + 120, 80, 50, 50);
    }
    void slotsFillFourColumnsTwoRowsAPage()
    {
        QFETCH(int, index);
        QFETCH(QRectF, slot);
        QCOMPARE(LumoChatBarMoreView::itemSlot(index, 375), slot);
    }

    void customItemsFillSlotsAndOpenASecondPage()
    {
        // With a 320 width, g = 24. The first inserted item takes slot 3 (tag 1003) at 3 * 50 + 4
        // * 24 = 246. Four more fill slots 4 to 7 and stay on one page; slot 8 opens page two, so
        // the content width becomes 2 * 320.
        LumoChatBarMoreView panel(QRect(0, 0, 320, 80), 0);
        Taps taps;
        panel.setDelegate(&taps);
        panel.show();
        panel.insertItemWithImage(dot(), dot(), QStringLiteral("收藏"));
        KitButton *first = panel.buttonWithTag(1003);
        QVERIFY(first);
        QCOMPARE(first->geometry(), QRect(150 + 4 * 24, 10, 50, 50));
        QCOMPARE(panel.height(), 150);
        for (int i = 0; i < 4; ++i)
            panel.insertItemWithImage(dot(), dot(), {});
        QVERIFY(panel.pageControl()->isHidden());
        panel.insertItemWithImage(dot(), dot(), {}); // index 8
        QCOMPARE(panel.maxIndex(), 8);
        QCOMPARE(panel.pageControl()->numberOfPages(), 2);
        QVERIFY(panel.pageControl()->isVisible());
        QCOMPARE(panel.scrollview()->contentWidth(), 640);

        // The delegate hears the taps in the order of the clicks, and the custom item reports its
        // index 3.
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(panel.takePicButton(), Qt::LeftButton);
        QTest::mouseClick(panel.photoButton(), Qt::LeftButton);
        QCOMPARE(taps.heard,
            (QStringList {
                QStringLiteral("item 3"), QStringLiteral("camera"), QStringLiteral("photo")}));
    }

    void removingAnItemMovesTheLaterOnesUp()
    {
        LumoChatBarMoreView panel(QRect(0, 0, 320, 80), 0);
        KitButton *camera = panel.takePicButton();
        // Removing slot 0 moves the camera from slot 2 to slot 1 and retags it 1001, while the
        // height goes back to the frame's 80.
        panel.removeItematIndex(0);
        QCOMPARE(panel.buttonWithTag(1001), camera);
        QVERIFY(!panel.buttonWithTag(1002));
        QCOMPARE(camera->geometry(), QRect(98, 10, 50, 50)); // slot 1: 50 + 2g
        QCOMPARE(panel.maxIndex(), 1);
        QCOMPARE(panel.height(), 80);
        // Removing an index with no item leaves maxIndex unchanged.
        panel.removeItematIndex(5); // nothing there
        QCOMPARE(panel.maxIndex(), 1);
    }
};

QTEST_MAIN(TestLumoChatBarMoreView)
#include "tst_lumochatbarmoreview.moc"
