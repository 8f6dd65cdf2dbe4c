#include "warmup.h"

#include <QFontDatabase>
#include <QSqlDatabase>
#include <QThreadPool>

void warmUpInBackground()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // The font database reads every installed font's description (fontconfig) the first time
    // any text is measured; the home page's first label would wait for it.
    pool->start([] { QFontDatabase::families(); });
    // The first connection of the stores loads the SQLite driver (the plugin and the library):
    // a throwaway connection loads it here, on its own thread.
    pool->start([] {
        const QString name = QStringLiteral("zhitu-sqlite-warmup");
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QSqlDatabase::removeDatabase(name);
    });
}
