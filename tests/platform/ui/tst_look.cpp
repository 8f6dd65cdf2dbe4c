/*
 * Builds one phone window with a two-screen navigation stack and grabs it to a PNG. It then opens
 * an alert, an action sheet and two progress indicators in turn, grabbing the window under each.
 * Only the first image is checked, for its size and two sample pixels; the other images are
 * written for a person to look at.
 */
#include "platform/ui/actionsheet.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Renders the phone frame with a navigation stack and each overlay and keeps the PNGs, so a
// person can look at them (ZHITU_SCREENSHOT_DIR keeps them after the run).
class TestLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Switched off before any window exists, so each grab below is not taken in the middle of
        // a slide or fade.
        Animations::setEnabled(false);
        // With the variable unset, the files go to the temporary directory and are removed with
        // it. With it set, they are written to the named directory and stay there.
        m_dir = qEnvironmentVariable("ZHITU_SCREENSHOT_DIR", m_temp.path());
    }

    void screenshotsShowBarsAndOverlays()
    {
        PhoneWindow window;
        auto *home = new ViewController;
        home->setTitle(u"首页"_s);
        auto *nav = new NavigationController(home);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto *detail = new ViewController;
        detail->setTitle(u"培训任务详情"_s);
        detail->navigationItem()->setRightBarButtonItem(new BarButtonItem(u"分享"_s));
        auto *label = new QLabel(u"课程简介：本课程介绍在线职业培训的基本方法。"_s, detail);
        label->setWordWrap(true);
        label->setGeometry(16, 16, 343, 60);
        // Pushed without animation, so the detail screen is already on top when the first grab is
        // taken.
        nav->pushViewController(detail, false);

        const QString navPng = m_dir + u"/navigation.png"_s;
        QVERIFY(window.grabScreenshot(navPng));
        const QImage shot(navPng);
        // The grab must match the phone's logical screen size exactly, not the size of the host
        // display.
        QCOMPARE(shot.size(), QSize(Style::kScreenWidth, Style::kScreenHeight));
        // The bar's colour at its top left, the screen's white below it.
        QCOMPARE(shot.pixel(2, 2), Style::navigationBarColor().rgb());
        QCOMPARE(shot.pixel(2, Style::kTopBarHeight + 200), Style::backgroundColor().rgb());

        AlertView::showAlert(u"提示"_s, u"绑定成功，请重新登录"_s, u"取消"_s, {u"确定"_s});
        QVERIFY(window.grabScreenshot(m_dir + u"/alert.png"_s));
        // For an alert, index 0 is the cancel title, so this press closes the alert before the
        // sheet's grab.
        AlertView::current()->pressButton(0);

        ActionSheet::showInView(detail, u"选择平台"_s, u"取消"_s, {u"登录"_s, u"注册"_s});
        QVERIFY(window.grabScreenshot(m_dir + u"/sheet.png"_s));
        // A sheet puts cancel after its other titles, so with two others here, index 2 is cancel.
        ActionSheet::current()->pressButton(2);

        // Colours are set on the indicator class, not on one instance, so they hold for both grabs
        // that follow. The alpha of 204 out of 255 leaves the background slightly see-through.
        ProgressHUD::setBackgroundColor(QColor(0x3e, 0xc3, 0xd5, 204));
        ProgressHUD::setForegroundColor(Qt::white);
        ProgressHUD::showSuccessWithStatus(u"更新成功"_s);
        QVERIFY(window.grabScreenshot(m_dir + u"/hud.png"_s));
        // This busy show replaces the success indicator in place; the black mask covers the screen
        // behind it.
        ProgressHUD::showWithStatus(u"正在努力加载..."_s, ProgressHUD::MaskType::Black);
        QVERIFY(window.grabScreenshot(m_dir + u"/hud-busy.png"_s));
        // Dismissed so the shared indicator is gone when the window is destroyed.
        ProgressHUD::dismiss();
    }

private:
    // Created and destroyed with the test object; its directory and files go with it.
    QTemporaryDir m_temp;
    QString m_dir;
};

QTEST_MAIN(TestLook)
#include "tst_look.moc"
