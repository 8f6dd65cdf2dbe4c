/*
 * Checks the device-model lookup, the email and Chinese-text checks, MD5 hashing, the keyboard
 * observer's callbacks and the GetUI control factories. Device lookups can take a
 * MachineNameSource, so FakeMachine feeds any machine code into the model table, while the Linux
 * test compares the default path with the real uname result. Each `_data` slot declares columns
 * and rows, and QTest runs the slot of the same name once per row, reading the values with QFETCH.
 * The widget test parents every factory-made control to one screen widget, which owns them and
 * shows them together.
 */
#include "kit/net/sxapp.h"
#include "kit/utils/devicetype.h"
#include "kit/utils/getui.h"
#include "kit/utils/stringvalids.h"
#include "kit/utils/xkeyboardobsever.h"
#include "support/waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/utsname.h>

namespace {
// Returns the fixed name it was built with, so getCurrentDeviceModel can be driven with any
// machine code without depending on the host.
class FakeMachine final : public MachineNameSource
{
public:
    explicit FakeMachine(QString name)
        : m_name(std::move(name))
    { }
    QString machineName() const override { return m_name; }

private:
    QString m_name;
};
} // namespace

class TestAppUtilities : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a machine code with the expected model name. Two different iPhone3 codes
    // share one name. Codes the table lacks, such as "aarch64" and "iPhone9,1", come back
    // unchanged as their own name.
    void deviceModel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("iPhone3,1")
            << QStringLiteral("iPhone3,1") << QStringLiteral("iPhone 4 (A1332)");
        QTest::newRow("iPhone3,2")
            << QStringLiteral("iPhone3,2") << QStringLiteral("iPhone 4 (A1332)");
        QTest::newRow("iPad2,4") << QStringLiteral("iPad2,4")
                                 << QStringLiteral("iPad 2 (A1395+New Chip)");
        // The table's own rows for a PC's machine codes.
        QTest::newRow("x86_64") << QStringLiteral("x86_64") << QStringLiteral("iPhone Simulator");
        QTest::newRow("i386") << QStringLiteral("i386") << QStringLiteral("iPhone Simulator");
        QTest::newRow("aarch64") << QStringLiteral("aarch64") << QStringLiteral("aarch64");
        QTest::newRow("later model") << QStringLiteral("iPhone9,1") << QStringLiteral("iPhone9,1");
    }
    void deviceModel()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The overload that takes a source looks up the code the fake reports.
        QCOMPARE(deviceType::getCurrentDeviceModel(FakeMachine(code)), name);
    }

    // The model comes from the kernel's machine name (uname -m, the code every request sends
    // as "sx_platname"), never from the board's product name.
    void linuxSourceIsTheKernelMachineName()
    {
        // The empty braces zero every field before uname fills them.
        struct utsname info
        {
        };
        // uname returns 0 on success; any other value fails the test before the comparisons below.
        QCOMPARE(::uname(&info), 0);
        // The machine field is a NUL-terminated char array, so it is read as Latin-1.
        const QString machine = QString::fromLatin1(info.machine);
        QCOMPARE(LinuxMachineNameSource().machineName(), machine);
        QCOMPARE(SXApp::hardwareModel(), machine);
        // The no-argument overload must give the same answer as the explicit Linux source, and the
        // line after checks that it also matches a direct table lookup of the raw code.
        QCOMPARE(deviceType::getCurrentDeviceModel(),
            deviceType::getCurrentDeviceModel(LinuxMachineNameSource()));
        QCOMPARE(deviceType::getCurrentDeviceModel(), deviceType::modelNameForCode(machine));

        // 36 characters is the hyphenated 8-4-4-4-12 form. The result must be all upper case, and
        // two calls must give different values.
        const QString uuid = deviceType::gen_uuid();
        QCOMPARE(uuid.size(), 36);
        QCOMPARE(uuid, uuid.toUpper());
        QVERIFY(uuid != deviceType::gen_uuid());
    }

    // The rows pin down the rules. The ending needs at least two letters and no digits. The domain
    // needs a dot and may not hold an underscore. Trailing whitespace and the empty string fail. A
    // non-ASCII local part passes.
    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("a@b.cn") << true;
        QTest::newRow("sub-domains") << QStringLiteral("zhang.san@mail.qq-x.com") << true;
        QTest::newRow("chinese name") << QStringLiteral("张三@example.org") << true;
        QTest::newRow("one-letter ending") << QStringLiteral("a@b.c") << false;
        QTest::newRow("no dot") << QStringLiteral("a@localhost") << false;
        QTest::newRow("starts with @") << QStringLiteral("@b.cn") << false;
        QTest::newRow("digit in ending") << QStringLiteral("a@b.c1") << false;
        QTest::newRow("trailing space") << QStringLiteral("a@b.cn ") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("underscore in domain") << QStringLiteral("a@b_c.cn") << false;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StringValids::isEmail(text), valid);
    }

    // isChinese fails on an empty string and on text with any non-Chinese character mixed in.
    // stringFromMD5 of a null string gives a null string, not the hash of empty input. Other input
    // gives 32 lowercase hex digits.
    void chineseAndMd5()
    {
        QVERIFY(!StringValids::isChinese(QString()));
        QVERIFY(StringValids::isChinese(QStringLiteral("知途")));
        QVERIFY(!StringValids::isChinese(QStringLiteral("知途2")));
        QVERIFY(StringValids::stringFromMD5(QString()).isNull());
        QCOMPARE(StringValids::stringFromMD5(QStringLiteral("abc")),
            QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    }

    void keyboardObserverPassesFrameAndMotion()
    {
        // The observer runs no handler until one is set; the two calls below must be harmless
        // without one.
        XKeyBoardObsever observer;
        // Unset handlers: the events are taken without effect.
        observer.keyboardWillShowWithFrame(QRectF(0, 400, 375, 267));
        observer.keyboardWillHideNow();
        QRectF shownAt;
        int hides = 0;
        // Value-initialised, so seen.duration has a defined value even if the show handler never
        // runs.
        XKeyBoardObsever::Motion seen {};
        observer.setKeyboardWillShow([&](const QRectF &frame, const XKeyBoardObsever::Motion &m) {
            shownAt = frame;
            seen = m;
        });
        observer.setKeyboardWillHide([&](const XKeyBoardObsever::Motion &) { ++hides; });
        observer.keyboardWillShowWithFrame(QRectF(0, 400, 375, 267));
        QCOMPARE(shownAt, QRectF(0, 400, 375, 267));
        // The show call passed only a frame, so 250 ms is the motion the observer supplies by
        // default.
        QCOMPARE(seen.duration, std::chrono::milliseconds(250));
        // The hide handler gets the explicit 100 ms linear motion and must run exactly once.
        observer.keyboardWillHideNow({std::chrono::milliseconds(100), QEasingCurve::Linear});
        QCOMPARE(hides, 1);
    }

    void factoriesBuildTheControls()
    {
        QWidget screen;
        screen.resize(375, 667);
        // Takes the focus when the window shows, so the field starts out not editing.
        auto *other = new QLineEdit(&screen);
        other->setGeometry(0, 600, 100, 30);
        auto *left = new QLabel(QStringLiteral("L"));
        left->resize(20, 20);
        auto *right = new QLabel(QStringLiteral("R"));
        right->resize(16, 16);
        // Arguments: frame, placeholder, true for a password field, left and right views, a
        // 14-point font, and the parent.
        QLineEdit *field = GetUI::createTextFieldWithFrame(
            QRect(10, 10, 200, 40), QStringLiteral("邮箱"), true, left, right, 14.0f, &screen);
        QCOMPARE(field->geometry(), QRect(10, 10, 200, 40));
        QCOMPARE(field->placeholderText(), QStringLiteral("邮箱"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY(field->isClearButtonEnabled());
        QVERIFY(field->inputMethodHints() & Qt::ImhEmailCharactersOnly);
        // The factory takes the left view into the field as a child.
        QCOMPARE(left->parentWidget(), field);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(left->isVisible());
        QVERIFY(!right->isVisible()); // only while editing
        field->setFocus();
        // The right view appears only once the field is editing. Focus takes effect
        // asynchronously, so the check is retried until TestWaits::kTryMs runs out.
        QTRY_VERIFY_WITH_TIMEOUT(right->isVisible(), TestWaits::kTryMs);
        // QRect::right() is x + width - 1, so this puts the right view flush against the field's
        // right edge.
        QCOMPARE(right->geometry().right(), field->width() - 1);

        QLabel *label = GetUI::createLabelWithFrame(
            QRect(0, 60, 100, 40), 12, QStringLiteral("说明"), &screen);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->font().pixelSize(), 12);
        QCOMPARE(label->textFormat(), Qt::PlainText);

        // The click action is bound to this context object; one mouse click must run it exactly
        // once.
        QObject context;
        int clicks = 0;
        QPushButton *button = GetUI::createButtonWithFrame(
            QRect(0, 120, 80, 30), QStringLiteral("no_such_image"), &context, [&] { ++clicks; },
            QStringLiteral("分享"), &screen);
        QCOMPARE(button->text(), QStringLiteral("分享"));
        button->show();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);

        // A bundled picture's path has an "@": the button's style sheet still parses.
        {
            // From here to the end of the test, any warning matching this text fails it.
            // ensurePolished below forces the style sheet to be parsed now, while the check is
            // active.
            QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not parse stylesheet")));
            QPushButton *pictured = GetUI::createButtonWithFrame(
                QRect(0, 160, 30, 30), QStringLiteral("point"), nullptr, {}, QString(), &screen);
            QVERIFY(pictured->styleSheet().contains(QStringLiteral("@2x.png")));
            pictured->show();
            pictured->ensurePolished();
        }

        // A picture name that cannot be found still gives a label placed at the frame.
        QLabel *imageView = GetUI::createImageViewWithFrame(
            QRect(0, 200, 10, 10), QStringLiteral("no_such_image"), &screen);
        QCOMPARE(imageView->geometry(), QRect(0, 200, 10, 10));
    }
};

QTEST_MAIN(TestAppUtilities)
#include "tst_apputilities.moc"
