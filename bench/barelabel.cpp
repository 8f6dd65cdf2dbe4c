// The floor of the start-up benchmark: a bare Qt Widgets program that shows one label in a
// phone-sized window, saves a picture of it once the event loop runs, and quits.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare-label FILE.png\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QLabel label(QStringLiteral("知途"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(375, 667);
    label.show();
    QTimer::singleShot(0, &label, [&label, path] {
        QCoreApplication::sendPostedEvents();
        QApplication::exit(label.grab().save(path, "PNG") ? 0 : 1);
    });
    return app.exec();
}
