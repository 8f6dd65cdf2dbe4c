// The 知途 application: parses the command line, points every store at its data folder, shows
// the phone-sized window and, with --screenshot, saves a picture of it and quits.
#include "buildinfo.h"
#include "platform/core/appdirs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
constexpr int kPhoneWidth = 375;
constexpr int kPhoneHeight = 667;

bool saveScreenshot(QWidget *window, const QString &path)
{
    const bool ok = window->grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "screenshot:" : "could not save screenshot:", qPrintable(path));
    std::fflush(stdout);
    return ok;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zhitu"));
    QApplication::setApplicationDisplayName(QStringLiteral("知途"));
    QApplication::setApplicationVersion(QString::fromLatin1(zhitu::buildinfo::kVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("知途 — online professional training"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep settings, caches and downloads under DIR."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a PNG of the window once the first screen has loaded, then quit."),
        QStringLiteral("FILE"));
    parser.addOption(dataDir);
    parser.addOption(screenshot);
    parser.process(app);

    if (parser.isSet(dataDir))
        AppDirs::setRoot(parser.value(dataDir));

    QWidget window;
    window.setWindowTitle(QStringLiteral("知途"));
    window.setFixedSize(kPhoneWidth, kPhoneHeight);
    auto *layout = new QVBoxLayout(&window);
    auto *name = new QLabel(QStringLiteral("知途"), &window);
    name->setAlignment(Qt::AlignCenter);
    QFont big = name->font();
    big.setPointSize(32);
    name->setFont(big);
    auto *build = new QLabel(QStringLiteral("版本 %1 (%2)")
                                 .arg(QString::fromLatin1(zhitu::buildinfo::kVersion),
                                      QString::fromLatin1(zhitu::buildinfo::kBuildNumber)),
                             &window);
    build->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(name);
    layout->addWidget(build);
    layout->addStretch();
    window.show();

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(0, &window, [&window, path] {
            QApplication::exit(saveScreenshot(&window, path) ? 0 : 1);
        });
    }
    return app.exec();
}
