/*
 * Exercises assorted widget helpers. These include the shake and fade animations, hit-area insets
 * on controls and tap-to-end-editing while a keyboard is shown. They also cover the isShow
 * visibility check, the plain label factory, a dismiss segue registered by route, and the
 * digest-based device identifiers. Animations are switched on and off globally through
 * Animations::setEnabled, so init turns them back on before every test. Tests that run against the
 * real event loop wait with QTRY and the shared TestWaits timeout instead of fixed sleeps.
 */
#include "kit/categories/dismisssegue.h"
#include "kit/categories/uicontrol_extendhitarea.h"
#include "kit/categories/uilabel_factory.h"
#include "kit/categories/uiview_animates.h"
#include "kit/categories/uiview_hackhidden.h"
#include "kit/utils/stringvalids.h"
#include "kit/utils/uidevice_device.h"
#include "kit/utils/uiviewcontroller_dismisskeyboard.h"
#include "kit/utils/xkeyboardobsever.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"
#include "support/waits.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestExtraCategories : public QObject
{
    Q_OBJECT
private slots:
    // Some tests switch animations off, and that setting is global, so each test starts with
    // animations on again.
    void init() { Animations::setEnabled(true); }

    void shakeEndsWhereTheViewWas()
    {
        QWidget parent;
        auto *view = new QWidget(&parent);
        view->setGeometry(40, 10, 20, 20);
        UIViewAnimates::sx_animatesShakeDuration(view, 30ms);
        // Waits until the shake has moved the view away from its starting point.
        QTRY_VERIFY_WITH_TIMEOUT(view->pos() != QPoint(40, 10), TestWaits::kTryMs); // it moves
        // A second shake mid-way replaces the first and still comes home, not 5 points off.
        UIViewAnimates::sx_animatesShakeDuration(view, 30ms);
        // Only one shake animation child exists after the second call, so the running one was
        // replaced rather than a second one stacked on top.
        QCOMPARE(view->findChildren<QObject *>(QStringLiteral("shakeAnimation")).size(), 1);
        // The animation object removes itself when it finishes; after that the view must be back
        // at its starting position.
        QTRY_COMPARE_WITH_TIMEOUT(
            view->findChildren<QObject *>(QStringLiteral("shakeAnimation")).size(), 0,
            TestWaits::kTryMs);
        QCOMPARE(view->pos(), QPoint(40, 10));

        Animations::setEnabled(false);
        // With animations off, the shake returns without moving the view at all.
        UIViewAnimates::sx_animatesShake(view);
        QCOMPARE(view->pos(), QPoint(40, 10));
        UIViewAnimates::sx_animatesShake(nullptr); // no crash
    }

    void fadeEndsVisibleAndOpaque()
    {
        QWidget view;
        view.resize(50, 50);
        view.show();
        // The fade installs its own opacity effect, starting below full opacity.
        UIViewAnimates::sx_animatesFakeDuration(&view, 40ms);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view.graphicsEffect());
        QVERIFY(effect);
        QVERIFY(effect->opacity() < 1.0);
        UIViewAnimates::sx_animatesFake(&view); // replaces the running fade
        // When the fade finishes, its effect is removed and the view is left shown.
        QTRY_VERIFY_WITH_TIMEOUT(!view.graphicsEffect(), TestWaits::kTryMs);
        QVERIFY(view.isVisible());

        // Someone else's effect is left in place.
        auto *own = new QGraphicsOpacityEffect(&view);
        own->setOpacity(0.5);
        view.setGraphicsEffect(own);
        // A fade requested while a foreign effect is installed neither replaces it nor changes its
        // opacity.
        UIViewAnimates::sx_animatesFake(&view);
        QCOMPARE(view.graphicsEffect(), own);
        QCOMPARE(own->opacity(), 0.5);

        Animations::setEnabled(false);
        view.setGraphicsEffect(nullptr);
        // With animations off, no effect is installed at all.
        UIViewAnimates::sx_animatesFake(&view);
        QVERIFY(!view.graphicsEffect());
    }

    void hitTestInsets_data()
    {
        QTest::addColumn<QMargins>("insets");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        // The control is 40 by 20.
        QTest::newRow("zero, inside") << QMargins() << true << false << QPoint(0, 0) << true;
        QTest::newRow("zero, outside") << QMargins() << true << false << QPoint(-1, 0) << false;
        QTest::newRow("shrink, edge out")
            << QMargins(5, 5, 5, 5) << true << false << QPoint(2, 10) << false;
        QTest::newRow("shrink, middle in")
            << QMargins(5, 5, 5, 5) << true << false << QPoint(20, 10) << true;
        QTest::newRow("widen, band in")
            << QMargins(-10, -10, -10, -10) << true << false << QPoint(-8, 25) << true;
        QTest::newRow("widen, beyond out")
            << QMargins(-10, -10, -10, -10) << true << false << QPoint(-11, 10) << false;
        // Only the right side is widened, to x = 50, so (45, 10) counts as inside.
        QTest::newRow("widen one side")
            << QMargins(0, 0, -10, 0) << true << false << QPoint(45, 10) << true;
        // A disabled control ignores its insets and answers only for its own 40 by 20 bounds.
        QTest::newRow("disabled: own bounds")
            << QMargins(-10, -10, -10, -10) << false << false << QPoint(-8, 10) << false;
        // A hidden control also uses its own bounds, so (2, 10) is inside despite the shrinking
        // insets.
        QTest::newRow("hidden: own bounds")
            << QMargins(5, 5, 5, 5) << true << true << QPoint(2, 10) << true;
    }

    void hitTestInsets()
    {
        QFETCH(QMargins, insets);
        QFETCH(bool, enabled);
        QFETCH(bool, hidden);
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        QWidget parent;
        auto *control = new QPushButton(&parent);
        // The control sits at (50, 50), but the tested points are relative to the control, so this
        // offset does not enter the expected answers.
        control->setGeometry(50, 50, 40, 20);
        UIControlExtendHitArea::setHitTestEdgeInsets(control, insets);
        QCOMPARE(UIControlExtendHitArea::hitTestEdgeInsets(control), insets);
        control->setEnabled(enabled);
        if (hidden)
            control->hide();
        QCOMPARE(UIControlExtendHitArea::pointInsideWithInsets(control, point), inside);
    }

    void buttonClicksOnlyInItsArea()
    {
        QWidget parent;
        parent.resize(200, 200);
        auto *button = new QPushButton(QStringLiteral("按钮"), &parent);
        button->setGeometry(50, 50, 40, 20);
        parent.show();
        QSignalSpy clicks(button, &QAbstractButton::clicked);

        UIControlExtendHitArea::setHitTestEdgeInsets(button, QMargins(-10, -10, -10, -10));
        // The click is sent to the parent at (45, 60), 5 pixels left of the button's left edge at
        // x = 50, and must still reach the button through the widened band.
        QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(45, 60)); // 5 left of the button
        QCOMPARE(clicks.size(), 1);
        // At x = 30 the point is 20 pixels out, past the 10-pixel band, so the click count stays
        // at 1.
        QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(30, 60)); // beyond the band
        QCOMPARE(clicks.size(), 1);

        UIControlExtendHitArea::setHitTestEdgeInsets(button, QMargins(8, 8, 8, 8));
        // With 8-pixel insets, x = 3 lies in the shrunk-away edge, so the click is ignored.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 10)); // in the shrunk edge
        QCOMPARE(clicks.size(), 1);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(clicks.size(), 2);

        UIControlExtendHitArea::setHitTestEdgeInsets(button, QMargins());
        QCOMPARE(UIControlExtendHitArea::hitTestEdgeInsets(button), QMargins());
        // Zero margins bring back the plain bounds, and the same edge point now clicks.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 10));
        QCOMPARE(clicks.size(), 3);
    }

    void tapEndsEditingWhileTheKeyboardShows()
    {
        ViewController screen;
        screen.resize(375, 667);
        auto *field = new QLineEdit(&screen);
        field->setGeometry(10, 10, 200, 30);
        auto *blank = new QWidget(&screen);
        blank->setGeometry(10, 100, 200, 200);
        screen.show();
        // The window must be active for the line edit to take focus.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        XKeyBoardObsever *keyboard
            = UIViewControllerDismissKeyboard::setupForDismissKeyboard(&screen);
        QVERIFY(keyboard);
        // A second setup call returns the same observer rather than installing another one.
        QCOMPARE(UIViewControllerDismissKeyboard::setupForDismissKeyboard(&screen), keyboard);

        field->setFocus();
        // While no keyboard is reported, a tap elsewhere leaves the field focused.
        QTest::mouseClick(blank, Qt::LeftButton); // no keyboard: focus stays
        QVERIFY(field->hasFocus());

        // Reporting a keyboard frame switches on tap-to-end-editing.
        keyboard->keyboardWillShowWithFrame(QRectF(0, 400, 375, 267));
        QTest::mouseClick(blank, Qt::LeftButton);
        QVERIFY(!field->hasFocus());
        QTest::mouseClick(field, Qt::LeftButton); // pressing the field itself edits it again
        QVERIFY(field->hasFocus());

        // Once the keyboard has hidden, taps leave focus alone again.
        keyboard->keyboardWillHideNow();
        QTest::mouseClick(blank, Qt::LeftButton);
        QVERIFY(field->hasFocus());
    }

    void isShowAndTheClearLabel()
    {
        QWidget parent;
        auto *view = new QWidget(&parent);
        // Only the view's own hidden flag counts, so a child that was never shown still reports
        // true.
        QVERIFY(UIViewHackHidden::isShow(view)); // not hidden itself, though not on screen
        view->hide();
        QVERIFY(!UIViewHackHidden::isShow(view));
        QVERIFY(!UIViewHackHidden::isShow(nullptr));

        // Drawn over red, the label's background lets the red through; its text stays text.
        parent.resize(60, 20);
        parent.setAutoFillBackground(true);
        QPalette red = parent.palette();
        red.setColor(QPalette::Window, Qt::red);
        parent.setPalette(red);
        // The factory parents the label to the given widget and sets it to plain text.
        QLabel *label = UILabelFactory::defaultLb(&parent);
        QCOMPARE(label->parentWidget(), &parent);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Because the format is plain text, the markup is shown literally rather than drawn bold.
        label->setText(QStringLiteral("<b>x</b>"));
        label->setGeometry(0, 0, 60, 20);
        // Aligning the text to the bottom-right corner keeps pixel (1, 1) clear of glyphs, so it
        // samples only the label's background.
        label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        QCOMPARE(parent.grab().toImage().pixelColor(1, 1), QColor(Qt::red));
    }

    void dismissSegueClosesThePresentationOfItsSource()
    {
        // With animations off, presenting and dismissing take effect without waiting for a
        // transition.
        Animations::setEnabled(false);
        PhoneWindow window;
        auto *home = new ViewController;
        window.setRootViewController(new NavigationController(home));
        window.show();
        auto *shown = new ViewController;
        // A QPointer is used so the test can see the modal stack being deleted after it is
        // dismissed.
        const QPointer<NavigationController> modal = new NavigationController(shown);
        home->presentViewController(modal, false);
        QCOMPARE(home->presentedViewController(), modal.data());

        // Registers "close" as a dismiss segue for screens of class "ViewController", which covers
        // both home and shown.
        DismissSegue::registerRoute(QStringLiteral("ViewController"), QStringLiteral("close"));
        // A screen that nobody presented: nothing to close.
        QVERIFY(home->performSegue(QStringLiteral("close"), nullptr));
        QCOMPARE(home->presentedViewController(), modal.data());
        // From inside the presented stack: the whole stack goes.
        QVERIFY(shown->performSegue(QStringLiteral("close"), nullptr));
        // Dismissing from the screen inside the stack removes the whole navigation controller that
        // home presented.
        QTRY_VERIFY_WITH_TIMEOUT(!modal, TestWaits::kTryMs);
        QVERIFY(!home->presentedViewController());
        // The screen registry is cleared so this test's route does not carry into later tests.
        ScreenRegistry::clear();
    }

    void deviceIdentifiersAreStableDigests()
    {
        const QString mac = UIDeviceDevice::macaddress();
        // Machines without a hardware address skip the test instead of failing it.
        if (mac.isEmpty())
            QSKIP("no network interface with a hardware address here");
        // The MAC address is six uppercase hex pairs separated by colons.
        QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"))
                    .match(mac)
                    .hasMatch());
        // Thirty-two lowercase hex digits is the form of an MD5 digest.
        const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
        const QString unique = UIDeviceDevice::uniqueDeviceIdentifier();
        const QString global = UIDeviceDevice::uniqueGlobalDeviceIdentifier();
        QVERIFY(hex32.match(unique).hasMatch());
        QVERIFY(hex32.match(global).hasMatch());
        // Repeat calls return the same identifiers.
        QCOMPARE(UIDeviceDevice::uniqueDeviceIdentifier(), unique);
        QCOMPARE(UIDeviceDevice::uniqueGlobalDeviceIdentifier(), global);
        QCOMPARE(global, StringValids::stringFromMD5(mac));
        QCOMPARE(
            unique, StringValids::stringFromMD5(mac + UIDeviceDevice::applicationIdentifier()));
        QVERIFY(unique != global);
    }
};

// A full application object is used because these tests create, show and click real widgets.
QTEST_MAIN(TestExtraCategories)
#include "tst_extracategories.moc"
