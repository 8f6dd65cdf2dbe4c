/*
 * Checks the ShareUI factory helpers. A QDButton is built at a given frame under a parent panel,
 * with its title, black text and the title area at the bottom, and its action fires per click only
 * while the context object lives. A text field and a label are built with their frame,
 * placeholder, password echo and word wrap.
 */
#include "shell/widgets/qdbutton.h"
#include "shell/widgets/shareui.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

class TestShareUI : public QObject
{
    Q_OBJECT
private slots:
    // The sharing panel's target: a QDButton with its title under the picture; the action runs
    // once per click while its context lives.
    void buttonIsAPictureAboveItsTitle()
    {
        QWidget panel;
        panel.resize(375, 200);
        auto context = std::make_unique<QObject>();
        int clicks = 0;
        QDButton *button = ShareUI::createButtonWithFrame(
            QRect(10, 20, 60, 80), QStringLiteral("share_wechat"), context.get(), [&] { ++clicks; },
            QStringLiteral("微信好友"), &panel);
        QCOMPARE(button->parentWidget(), &panel);
        QCOMPARE(button->geometry(), QRect(10, 20, 60, 80));
        QCOMPARE(button->text(), QStringLiteral("微信好友"));
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(Qt::black));
        // In the 60 x 80 button the title takes the bottom 24 points, so it starts at 80 - 24 =
        // 56.
        QCOMPARE(button->titleRectForContentRect(button->rect()), QRect(0, 56, 60, 24));
        panel.show();
        // Clicks are sent only after the panel is on screen, so the mouse events reach a shown
        // button.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // Destroying the context ends the action's connection, so the second click must leave the
        // count at 1.
        context.reset();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    void fieldAndLabelAreTheKitsControls()
    {
        QWidget screen;
        // Passing true asks for password echo, as the check on echoMode below confirms.
        QLineEdit *field = ShareUI::createTextFieldWithFrame(
            QRect(0, 0, 200, 40), QStringLiteral("密码"), true, nullptr, nullptr, 14.0f, &screen);
        QCOMPARE(field->geometry(), QRect(0, 0, 200, 40));
        QCOMPARE(field->placeholderText(), QStringLiteral("密码"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QLabel *label = ShareUI::createLabelWithFrame(
            QRect(0, 50, 200, 40), 13, QStringLiteral("说明"), &screen);
        QCOMPARE(label->text(), QStringLiteral("说明"));
        QVERIFY(label->wordWrap());
    }
};

QTEST_MAIN(TestShareUI)
#include "tst_shareui.moc"
