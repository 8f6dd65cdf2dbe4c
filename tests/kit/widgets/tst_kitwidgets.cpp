/*
 * Checks the kit buttons. It covers SXDelayButton's countdown and fades, SXRoundedRectButton's
 * spinner, SXButton's bar-item sizing, title alpha and clicks, and SXCancelPan's removal of
 * keyboard focus. Clock::setManual fixes the time so that each Clock::advance fires the countdown
 * ticks in a fixed order. cleanup puts the real clock back after each slot.
 */
#include "kit/widgets/sxbutton.h"
#include "kit/widgets/sxcancelpan.h"
#include "kit/widgets/sxdelaybutton.h"
#include "kit/widgets/sxroundedrectbutton.h"
#include "platform/core/clock.h"
#include "platform/ui/animations.h"
#include "platform/ui/table/activityindicatorview.h"
#include "support/waits.h"

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestKitWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every slot, so a manual clock never carries over into the next test.
    void cleanup() { Clock::setReal(); }

    void countdownShowsEachSecondThenTheTitle_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("titles"); // at start, then after each second
        // For 3 s the button shows 3, 2, 1 and 0 at seconds 0 to 3, then the title from second 4
        // on. The completion arrives at index 4, which is seconds + 1.
        QTest::newRow("3 s") << 3
                             << QStringList {u"3\""_s, u"2\""_s, u"1\""_s, u"0\""_s,
                                    u"获取验证码"_s, u"获取验证码"_s};
        // For 0 s the 0 shows at once and the title takes over one second later.
        QTest::newRow("0 s") << 0 << QStringList {u"0\""_s, u"获取验证码"_s, u"获取验证码"_s};
    }
    void countdownShowsEachSecondThenTheTitle()
    {
        QFETCH(int, seconds);
        QFETCH(QStringList, titles);
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        SXDelayButton button;
        QList<bool> completions;
        button.setDelay(
            seconds, QStringLiteral("获取验证码"), [&](bool ranOut) { completions << ranOut; });
        QVERIFY(button.isDelaying());
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(button.text(), titles[i]);
            // The completion comes one second after the 0 is shown: n + 1 seconds after start.
            QCOMPARE(completions, i >= seconds + 1 ? QList<bool> {true} : QList<bool> {});
            Clock::advance(1s);
        }
        // Once the title is back, the button no longer counts down.
        QVERIFY(!button.isDelaying());
    }

    void stoppedCountdownRestoresAtOnce()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        SXDelayButton button;
        QList<bool> completions;
        button.setDelay(
            60, QStringLiteral("重新发送"), [&](bool ranOut) { completions << ranOut; });
        Clock::advance(2s);
        // Two seconds into a 60-second count shows 58.
        QCOMPARE(button.text(), QStringLiteral("58\""));
        // Stopping restores the title at once and reports false exactly once. Later ticks change
        // neither the text nor the reports.
        button.stopSetDelayTitle();
        QCOMPARE(button.text(), QStringLiteral("重新发送"));
        QCOMPARE(completions, QList<bool> {false});
        Clock::advance(5s);
        QCOMPARE(button.text(), QStringLiteral("重新发送"));
        QCOMPARE(completions, QList<bool> {false});
    }

    void countdownFadesItsTitleInWhenItStartsAndEnds()
    {
        // The global animation switch is saved here and put back at the end.
        const bool animations = Animations::enabled();
        Animations::setEnabled(true);
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        SXDelayButton button;
        // True only while an opacity effect is attached and below full opacity.
        const auto fading = [&button] {
            const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button.graphicsEffect());
            return effect && effect->opacity() < 1.0;
        };
        button.setDelay(3, QStringLiteral("获取验证码"), {});
        QVERIFY(fading());
        QTRY_VERIFY_WITH_TIMEOUT(!button.graphicsEffect(),
            TestWaits::kTryMs); // the fade ends and leaves no effect behind
        // Existing comment covers the tick; the number shown goes from 3 to 2.
        Clock::advance(1s); // a tick changes the number without a fade
        QCOMPARE(button.text(), QStringLiteral("2\""));
        QVERIFY(!button.graphicsEffect());
        button.stopSetDelayTitle();
        QCOMPARE(button.text(), QStringLiteral("获取验证码"));
        // Stopping also fades the title in.
        QVERIFY(fading());
        Animations::setEnabled(animations);
    }

    // Loading starts the spinner and fades the title to 0. Disabling the button ends loading,
    // stops the spinner and fades the title back to 1.
    void disablingEndsTheSpinner()
    {
        SXRoundedRectButton button;
        button.resize(120, 36);
        button.setText(QStringLiteral("提交"));
        button.show();
        button.setLoading(true);
        QVERIFY(button.isLoading());
        QVERIFY(button.indicator()->isAnimating());
        QTRY_COMPARE_WITH_TIMEOUT(button.titleOpacity(), 0.0, TestWaits::kTryMs);
        button.setEnabled(false);
        QVERIFY(!button.isLoading());
        QVERIFY(!button.indicator()->isAnimating());
        QTRY_COMPARE_WITH_TIMEOUT(button.titleOpacity(), 1.0, TestWaits::kTryMs);
    }

    void barButtonTitleAndState()
    {
        // No context and an empty action: a button whose click does nothing.
        SXButton *plain = SXButton::barItemViewTitle(QStringLiteral("关闭"), nullptr, [] {});
        // The button has no parent, so the unique_ptr owns and deletes it.
        std::unique_ptr<SXButton> owner(plain);
        QCOMPARE(plain->text(), QStringLiteral("关闭"));
        // Fitted to its title in the bar's 16-pixel font, then 10 wider: a longer title makes a
        // button wider by just the longer title's extra width.
        QFont barFont;
        barFont.setPixelSize(16);
        const QFontMetrics metrics(barFont);
        QCOMPARE(plain->width(), metrics.horizontalAdvance(QStringLiteral("关闭")) + 10);
        std::unique_ptr<SXButton> longer(
            SXButton::barItemViewTitle(QStringLiteral("关闭全部窗口"), nullptr, [] {}));
        // The width difference equals the difference in title advance, so the extra 10 px is the
        // same for every title.
        QCOMPARE(longer->width() - plain->width(),
            metrics.horizontalAdvance(QStringLiteral("关闭全部窗口"))
                - metrics.horizontalAdvance(QStringLiteral("关闭")));
        QVERIFY(longer->width() > plain->width());
        QCOMPARE(plain->titleAlpha(), 1.0);
        plain->setEnabled(false);
        // A disabled button draws its title at 0.8 alpha.
        QCOMPARE(plain->titleAlpha(), 0.8);

        int clicks = 0;
        QObject context;
        std::unique_ptr<SXButton> wired(
            SXButton::barItemViewTitle(QStringLiteral("完成"), &context, [&] { ++clicks; }));
        wired->show();
        QTest::mouseClick(wired.get(), Qt::LeftButton);
        QCOMPARE(clicks, 1);
        plain->show();
        plain->setEnabled(true);
        QTest::mouseClick(plain, Qt::LeftButton); // no action, no crash
    }

    // A click on the pan takes focus away from the field, and the pan's holder does not keep it
    // either.
    void cancelPanTakesTheKeyboardAway()
    {
        QWidget window;
        window.resize(375, 300);
        auto *field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 30);
        auto *pan = new SXCancelPan(&window);
        pan->setGeometry(0, 100, 375, 200);
        window.show();
        // The window must be active for setFocus to give the field focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QVERIFY(field->hasFocus());
        QTest::mouseClick(pan, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!field->hasFocus());
        QVERIFY(!pan->holder()->hasFocus());
    }
};

QTEST_MAIN(TestKitWidgets)
#include "tst_kitwidgets.moc"
