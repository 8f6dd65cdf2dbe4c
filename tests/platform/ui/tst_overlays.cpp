/*
 * Tests the overlays a phone window shows above its screens: the progress indicator, alerts,
 * action sheets and hints on one view. Each test builds a Phone, a window whose root screen holds
 * one button. It then asks widgetAtButton which widget sits at the button's centre, so whether an
 * overlay blocks touches is checked by hit-testing. Timed hiding runs on Clock in manual mode,
 * moved forward by hand. cleanup dismisses the shared indicator and restores the real clock, so no
 * test inherits another's state.
 */
#include "platform/core/clock.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/hintindicator.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "support/waits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A window with one button in its root screen, made the key window.
struct Phone
{
    // makeKeyAndVisible makes this the window that the shared indicator attaches to, as the parent
    // check in the first test confirms.
    Phone()
    {
        auto *root = new ViewController;
        button = new QPushButton(u"按钮"_s, root);
        button->setGeometry(20, 300, 335, 44);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    // childAt returns the visible child Qt finds at that point, so an overlay covering the button
    // comes back instead of the button.
    QWidget *widgetAtButton() const { return window.childAt(button->geometry().center()); }

    PhoneWindow window;
    // Owned by the root screen, its parent.
    QPushButton *button;
};

class TestOverlays : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void cleanup()
    {
        ProgressHUD::dismiss();
        // Without this, a manual time from one test would still be in force in the next.
        Clock::setReal();
    }

    void hudResultTextGoesAwayByItself()
    {
        // The start time is arbitrary; only the advances count. After 1 s the text still shows;
        // after 6 s in total it is gone.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        Phone phone;
        ProgressHUD::showSuccessWithStatus(u"更新成功"_s);
        QVERIFY(ProgressHUD::isShowing());
        QCOMPARE(ProgressHUD::status(), u"更新成功"_s);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Success);
        QCOMPARE(ProgressHUD::widget()->parentWidget(), &phone.window);
        Clock::advance(1s);
        QVERIFY(ProgressHUD::isShowing());
        Clock::advance(5s);
        QVERIFY(!ProgressHUD::isShowing());
        // The status text is cleared when the indicator hides itself.
        QCOMPARE(ProgressHUD::status(), QString());
    }

    void aNewerShowKeepsTheHudUp()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        Phone phone;
        ProgressHUD::showErrorWithStatus(u"网络错误"_s);
        Clock::advance(1s);
        // A busy show replaces the error and has no timeout of its own, so it is still up 11 s
        // after the error appeared.
        ProgressHUD::showWithStatus(u"正在加载..."_s);
        Clock::advance(10s);
        QVERIFY(ProgressHUD::isShowing());
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Busy);
        // ...and a later result text still times out on its own.
        ProgressHUD::showInfoWithStatus(u"初始化失败"_s);
        // 6 s is enough for the info text's own timeout, which starts when it is shown.
        Clock::advance(6s);
        QVERIFY(!ProgressHUD::isShowing());
    }

    void hudMaskDecidesWhoGetsTheTouch_data()
    {
        QTest::addColumn<ProgressHUD::MaskType>("mask");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("none") << ProgressHUD::MaskType::None << false;
        QTest::newRow("clear") << ProgressHUD::MaskType::Clear << true;
        QTest::newRow("black") << ProgressHUD::MaskType::Black << true;
    }

    void hudMaskDecidesWhoGetsTheTouch()
    {
        QFETCH(ProgressHUD::MaskType, mask);
        QFETCH(bool, blocks);
        Phone phone;
        ProgressHUD::showWithStatus(u"正在加载..."_s, mask);
        // With None, the button is hit; Clear and Black put the indicator's widget at that point
        // instead.
        QCOMPARE(phone.widgetAtButton() == phone.button, !blocks);
        // A screen presented while the indicator shows stays below it.
        phone.window.rootViewController()->presentViewController(new ViewController, false);
        // The presented screen must not cover the indicator: at (10, 10), a blocking indicator is
        // still the widget found.
        QCOMPARE(phone.window.childAt(10, 10) == ProgressHUD::widget(), blocks);
        ProgressHUD::dismiss();
        QVERIFY(!ProgressHUD::isShowing());
    }

    void alertReportsTheTappedButtonOnceWithoutBlocking_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("pressedTitle");
        // Buttons are numbered with the cancel title first, when there is one, then the others in
        // order; the three-button row presses 2 for the second other title.
        QTest::newRow("cancel first") << u"取消"_s << QStringList {u"确定"_s} << 0 << u"取消"_s;
        QTest::newRow("other after cancel")
            << u"下次提醒"_s << QStringList {u"立即更新"_s} << 1 << u"立即更新"_s;
        QTest::newRow("no cancel") << QString() << QStringList {u"确定"_s} << 0 << u"确定"_s;
        QTest::newRow("three buttons")
            << u"取消"_s << QStringList {u"相册"_s, u"相机"_s} << 2 << u"相机"_s;
    }

    void alertReportsTheTappedButtonOnceWithoutBlocking()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(int, press);
        QFETCH(QString, pressedTitle);
        Phone phone;
        QList<int> taps;
        // The callback receives the index of the pressed button.
        AlertView *alert = AlertView::showAlert(u"提示"_s, u"绑定成功，请重新登录"_s, cancel,
            others, &phone.window, [&](int index) { taps << index; });
        QCOMPARE(AlertView::current(), alert);
        QCOMPARE(alert->buttonTitles().at(press), pressedTitle);
        QCOMPARE(phone.widgetAtButton() == phone.button, false); // the alert takes the touches

        // The event loop runs while the alert is open.
        bool ticked = false;
        // The timer fires while the alert is open, so showAlert returned without running a loop of
        // its own.
        QTimer::singleShot(10ms, &phone.window, [&] { ticked = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ticked, TestWaits::kTryMs);
        QVERIFY(taps.isEmpty());

        QPointer<QAbstractButton> button = alert->button(press);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(taps, QList<int> {press});
        QCOMPARE(AlertView::current(), nullptr);
        alert->pressButton(press); // a second tap (before deletion) changes nothing
        // Waits until the button itself has been deleted.
        QTRY_VERIFY_WITH_TIMEOUT(!button, TestWaits::kTryMs);
        QCOMPARE(taps, QList<int> {press});
        // With the alert gone, touches reach the button again.
        QCOMPARE(phone.widgetAtButton(), phone.button);
    }

    void alertCallbackIsDroppedWithItsContext()
    {
        Phone phone;
        bool called = false;
        auto *context = new QObject;
        AlertView::showAlert(
            u"提示"_s, {}, u"取消"_s, {u"确定"_s}, context, [&](int) { called = true; });
        // Deleting the context drops the callback, yet the press below still closes the alert.
        delete context;
        // Index 1 is the one title besides cancel.
        AlertView::current()->pressButton(1);
        QVERIFY(!called);
        QCOMPARE(AlertView::current(), nullptr);
    }

    // A server's text in an alert or a sheet shows as it came, never as markup.
    void alertAndSheetTextsArePlain()
    {
        Phone phone;
        // If the labels took rich text, the tags here would render instead of showing as typed.
        const QString markup = u"<b>新版本</b><img src=x>"_s;
        AlertView *alert
            = AlertView::showAlert(markup, markup, u"取消"_s, {}, &phone.window, [](int) {});
        for (const char *name : {"alertTitle", "alertMessage"}) {
            // The test finds the labels by these object names, so the names must stay as they are
            // in AlertView.
            auto *label = alert->findChild<QLabel *>(QLatin1String(name));
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), markup);
        }
        alert->pressButton(0);
        ActionSheet *sheet = ActionSheet::showInView(
            phone.window.rootViewController(), markup, u"取消"_s, {}, &phone.window, [](int) {});
        auto *title = sheet->findChild<QLabel *>(u"sheetTitle"_s);
        QVERIFY(title);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        sheet->pressButton(0);
    }

    void actionSheetPutsCancelLast()
    {
        Phone phone;
        QList<int> taps;
        ActionSheet *sheet = ActionSheet::showInView(phone.window.rootViewController(), QString(),
            u"取消"_s, {u"登录"_s, u"注册"_s}, &phone.window, [&](int index) { taps << index; });
        QCOMPARE(ActionSheet::current(), sheet);
        // Unlike the alert, the sheet puts cancel last, so its index here is 2.
        QCOMPARE(sheet->buttonTitles(), (QStringList {u"登录"_s, u"注册"_s, u"取消"_s}));
        QCOMPARE(sheet->cancelButtonIndex(), 2);
        QTest::mouseClick(sheet->button(2), Qt::LeftButton);
        QCOMPARE(taps, QList<int> {2});
        QCOMPARE(ActionSheet::current(), nullptr);
    }

    // Alerts and sheets share one list of open overlays: each asks only for its own kind.
    void alertAndSheetAreFoundApart()
    {
        Phone phone;
        // An alert with no parent and no callback.
        AlertView *alert = AlertView::showAlert(u"提示"_s, {}, u"取消"_s, {});
        QCOMPARE(ActionSheet::current(), nullptr);
        // Here the sheet is shown with no view.
        ActionSheet *sheet = ActionSheet::showInView(nullptr, {}, u"取消"_s, {u"拍照"_s});
        QCOMPARE(AlertView::current(), alert);
        QCOMPARE(ActionSheet::current(), sheet);
        // Index 0 is the sheet's only title besides cancel.
        sheet->pressButton(0);
        QCOMPARE(ActionSheet::current(), nullptr);
        QCOMPARE(AlertView::current(), alert);
        alert->pressButton(0);
        QCOMPARE(AlertView::current(), nullptr);
    }

    void hintHidesAfterItsDelay()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        Phone phone;
        QWidget *view = phone.window.rootViewController();
        HintIndicator *hint = HintIndicator::showOnView(view, u"正在定位..."_s);
        QCOMPARE(HintIndicator::hintsOnView(view), QList<HintIndicator *> {hint});
        // A busy hint covers the view, so it is the widget found at the button.
        QCOMPARE(phone.widgetAtButton(), hint); // a busy hint takes the view's touches
        hint->dismissAfter(1s);
        // The delay runs on the manual clock: at 999 ms the hint is still there.
        Clock::advance(999ms);
        QVERIFY(!hint->isDismissed());
        Clock::advance(1ms);
        // At exactly 1000 ms, the hint is gone from the view's list.
        QVERIFY(HintIndicator::hintsOnView(view).isEmpty());

        // A hint that lets touches pass.
        HintIndicator *text = HintIndicator::showOnView(
            view, u"图片太大了，换个小点的"_s, HintIndicator::Mode::Text);
        // A text hint with pass-through lets the button be hit again.
        text->setTouchesPassThrough(true);
        QCOMPARE(phone.widgetAtButton(), phone.button);
        // Returns whether it removed anything: true the first time, false once the view has no
        // hints left.
        QVERIFY(HintIndicator::dismissAllOnView(view));
        QVERIFY(!HintIndicator::dismissAllOnView(view));
    }
};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
