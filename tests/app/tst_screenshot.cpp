// The start-up picture: taken as soon as the first screen says it has loaded, and taken anyway
// (late) when it never does.
#include "screenshot.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/viewcontroller.h"
#include "support/waits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {
class LoadingScreen final : public ViewController
{
    Q_OBJECT
public:
    LoadingScreen() { setLoadsContent(true); }
};
} // namespace

class TestScreenshot final : public QObject
{
    Q_OBJECT

private slots:
    void takenWhenTheScreenHasLoaded_data()
    {
        QTest::addColumn<bool>("loads");
        QTest::newRow("loads") << true;
        QTest::newRow("never loads") << false;
    }
    void takenWhenTheScreenHasLoaded()
    {
        QFETCH(bool, loads);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"shot.png"_s);
        PhoneWindow window;
        auto *screen = new LoadingScreen;
        window.setRootViewController(new NavigationController(screen));
        window.makeKeyAndVisible();
        // Beyond any wait of the test where the screen loads (a picture taken at the bound would
        // never come in time), short where it never does (the test waits for it).
        const std::chrono::milliseconds bound = loads ? std::chrono::milliseconds(10min) : 400ms;
        saveScreenshotWhenLoaded(&window, screen, path, bound);
        QElapsedTimer clock;
        clock.start();
        if (loads) {
            QTest::qWait(50);
            QVERIFY(!QFile::exists(path)); // not before the screen says so
            screen->markContentLoaded();
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), TestWaits::kHangMs);
        if (!loads)
            QVERIFY(clock.elapsed() >= 380);
        QCOMPARE(QImage(path).size(), QSize(375, 667));
    }
};

QTEST_MAIN(TestScreenshot)
#include "tst_screenshot.moc"
