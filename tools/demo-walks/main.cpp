// zhitu-demo-walks: starts the application as the zhitu binary does (same data folder, same
// server options, same start-up wiring) and runs the registered demo walks, one after another,
// each in a phone window of its own. A walk that fails prints why; the others still run.
#include "appoptions.h"
#include "platform/web/webengine.h"
#include "startup.h"
#include "walk.h"
#include "walkregistry.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

// Runs `names` in order; answers how many failed.
int runWalks(const QStringList &names, const QString &outDir)
{
    int failed = 0;
    for (const QString &name : names) {
        Walk walk(name, outDir);
        try {
            WalkRegistry::find(name)(walk);
            std::printf("walk %s: %lld pictures in %s\n", qPrintable(name),
                qlonglong(walk.pictures().size()), qPrintable(walk.pictureFolder()));
        } catch (const WalkFailure &failure) {
            ++failed;
            try {
                walk.snapFailure(); // what the window showed when the step failed
            } catch (const WalkFailure &) { }
            std::printf("walk %s failed after %lld pictures: %s\n", qPrintable(name),
                qlonglong(walk.pictures().size()), failure.what());
        }
        std::fflush(stdout);
    }
    return failed;
}

} // namespace

int main(int argc, char *argv[])
{
    WebEngine::prepare();
    QApplication app(argc, argv);
    identifyApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the demo walks of 知途 against the servers given, saving a picture per step."));
    const QCommandLineOption walkOption(QStringLiteral("walk"),
        QStringLiteral("Run only the walk NAME (may be given more than once)."),
        QStringLiteral("NAME"));
    const QCommandLineOption outOption(QStringLiteral("out"),
        QStringLiteral("Write the pictures below DIR (default: demo-walks)."),
        QStringLiteral("DIR"), QStringLiteral("demo-walks"));
    const QCommandLineOption listOption(
        QStringLiteral("list"), QStringLiteral("Print the names of the walks and quit."));
    parser.addOptions({walkOption, outOption, listOption});
    const AppOptions options = parseAppOptions(parser, QApplication::arguments());

    if (parser.isSet(listOption)) {
        for (const QString &name : WalkRegistry::names())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }
    QStringList names = parser.values(walkOption);
    if (names.isEmpty())
        names = WalkRegistry::names();
    for (const QString &name : names) {
        if (!WalkRegistry::find(name)) {
            std::fprintf(stderr, "unknown walk: %s (known: %s)\n", qPrintable(name),
                qPrintable(WalkRegistry::names().join(u", ")));
            return 2;
        }
    }

    const Startup startup = startApplication(options);
    if (startup.otherInstance) {
        std::fprintf(stderr, "another instance runs on this data folder; quit it first\n");
        return 2;
    }
    const QString outDir = QDir(parser.value(outOption)).absolutePath();
    int failed = 0;
    // The walks start once the event loop runs, as the app's first screen would.
    QTimer::singleShot(0, &app, [&] {
        failed = runWalks(names, outDir);
        QApplication::exit(failed == 0 ? 0 : 1);
    });
    app.exec();
    return failed == 0 ? 0 : 1;
}
