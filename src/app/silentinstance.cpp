/*
 * Tells the learner that another instance holds the data folder. The text goes to standard error
 * and into a warning box that deletes itself. The event loop then runs until the box is closed,
 * and closing it exits with status 1.
 */
#include "silentinstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>

QMessageBox *openSilentInstanceAlert(std::function<void()> closed)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("知途"),
        QString::fromUtf8(kSilentInstanceText), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    box->open();
    return box;
}

int tellSilentInstance(const QString &screenshotPath)
{
    std::fprintf(stderr, "%s\n", kSilentInstanceText);
    std::fflush(stderr);
    QMessageBox *box = openSilentInstanceAlert([] { QApplication::exit(1); });
    if (!screenshotPath.isEmpty()) {
        // Queued to the first turn of the event loop, so the box has been shown before it is
        // grabbed. done() then closes it, which runs the exit callback.
        QTimer::singleShot(0, box, [box, screenshotPath] {
            QCoreApplication::sendPostedEvents();
            const bool ok = QDir().mkpath(QFileInfo(screenshotPath).absolutePath())
                && box->grab().save(screenshotPath, "PNG");
            std::printf("%s %s\n",
                ok ? "screenshot:" : "could not save screenshot:", qPrintable(screenshotPath));
            std::fflush(stdout);
            box->done(QMessageBox::Ok);
        });
    }
    QApplication::exec();
    return 1;
}
