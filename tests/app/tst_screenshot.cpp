// The start-up picture: taken as soon as the first screen says it has loaded, and taken anyway
// (late) when it never does.
#include "screenshot.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/viewcontroller.h"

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
        // Long where the screen loads (the picture must not wait for it), short where it never
        // does (the test waits for it).
        const std::chrono::milliseconds bound = loads ? 5s : 400ms;
        saveScreenshotWhenLoaded(&window, screen, path, bound);
        QElapsedTimer clock;
        clock.start();
        if (loads) {
            QTest::qWait(50);
            QVERIFY(!QFile::exists(path)); // not before the screen says so
            screen->markContentLoaded();
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
        if (loads)
            QVERIFY(clock.elapsed() < 5000); // at once, not at the bound
        else
            QVERIFY(clock.elapsed() >= 380);
        QCOMPARE(QImage(path).size(), QSize(375, 667));
    }
};

QTEST_MAIN(TestScreenshot)
#include "tst_screenshot.moc"
