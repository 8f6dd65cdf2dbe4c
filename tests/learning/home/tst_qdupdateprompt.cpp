/*
 * Tests the update prompt in three parts: the message text built from a "latest" object, the
 * buttons the alert offers for a given app build and minimum, and which download links are handed
 * on to the URL opener. Before each test, init builds a visible phone window with a root view
 * controller and installs a fake URL opener in Services. The tests count that opener's calls.
 * Animations are turned off once for the whole run.
 */
#include "learning/home/qdupdateprompt.h"
#include "platform/services/services.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/viewcontroller.h"
#include "support/fakes/fakeclients.h"
#include "support/waits.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Uses the same keys as the "latest" object in the startup sync reply. Only the download URL
// varies between callers, and min_build is fixed at "106".
QJsonObject latest(const QString &downloadUrl)
{
    return {{u"version"_s, u"1.0.6"_s}, {u"desc"_s, u"修复已知问题"_s}, {u"min_build"_s, u"106"_s},
        {u"download_url"_s, downloadUrl}};
}
} // namespace

class TestQDUpdatePrompt final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PhoneWindow> m_window;
    // Not owned here. Services takes ownership in init, so the pointer is only used between init
    // and the Services::reset in cleanup.
    FakeUrlOpener *m_opener = nullptr;

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(new ViewController);
        m_window->makeKeyAndVisible();
        m_opener = new FakeUrlOpener;
        // Runs before every data row, so each row counts opened URLs from an empty list.
        Services::setUrlOpener(std::unique_ptr<UrlOpener>(m_opener));
    }
    void cleanup()
    {
        Services::reset();
        m_window.reset();
    }

    void message()
    {
        // The text is "版本:V", the version, a newline, then desc. A numeric version 2 still prints
        // as "V2", and a missing desc leaves the part after the newline empty.
        QCOMPARE(QDUpdatePrompt::message(latest({})), u"版本:V1.0.6\n修复已知问题"_s);
        QCOMPARE(QDUpdatePrompt::message({{u"version"_s, 2}}), u"版本:V2\n"_s);
    }

    // A build below the minimum gets the single "立即更新"; any other the choice with
    // "下次提醒" first. Only "立即更新" opens the download page.
    void buttons_data()
    {
        QTest::addColumn<int>("app");
        QTest::addColumn<int>("min");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("tap");
        QTest::addColumn<bool>("opens");
        // app 105 is below min 106, so only one button exists and index 0 opens the page. The
        // "optional, update" row passes min 105 although latest's min_build is "106" and still
        // gets two buttons, so the choice follows the min argument.
        QTest::newRow("forced") << 105 << 106 << QStringList {u"立即更新"_s} << 0 << true;
        QTest::newRow("optional, update")
            << 105 << 105 << QStringList {u"下次提醒"_s, u"立即更新"_s} << 1 << true;
        QTest::newRow("optional, later")
            << 107 << 105 << QStringList {u"下次提醒"_s, u"立即更新"_s} << 0 << false;
    }
    void buttons()
    {
        QFETCH(int, app);
        QFETCH(int, min);
        QFETCH(QStringList, titles);
        QFETCH(int, tap);
        QFETCH(bool, opens);
        AlertView *alert
            = QDUpdatePrompt::show(latest(u"https://example.com/app.apk"_s), app, min, nullptr);
        QVERIFY(alert);
        QCOMPARE(alert->title(), u"有新的版本可用"_s);
        QCOMPARE(alert->buttonTitles(), titles);
        alert->pressButton(tap);
        // Pressing a button dismisses the alert. Waiting until no alert is current comes before
        // checking whether the opener was called.
        QTRY_VERIFY_WITH_TIMEOUT(!AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(m_opener->opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(m_opener->opened.first(), QUrl(u"https://example.com/app.apk"_s));
    }

    // Only web links go to the system.
    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://example.com/a"_s << true;
        QTest::newRow("http upper case") << u"HTTP://example.com/a"_s << true;
        // Accepted links are http or https, in any letter case, with a host and no invalid
        // characters. The return value of openDownloadPage says whether the link was passed to the
        // opener.
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("other scheme") << u"itms-services://?action=download"_s << false;
        QTest::newRow("no host") << u"https:///a"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("space") << u"https://exa mple.com/"_s << false;
    }
    void onlyWebLinksOpen()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QCOMPARE(QDUpdatePrompt::openDownloadPage(latest(url)), opens);
        QCOMPARE(m_opener->opened.size(), opens ? 1 : 0);
    }
};

QTEST_MAIN(TestQDUpdatePrompt)
#include "tst_qdupdateprompt.moc"
