#include "warmup.h"

#include "learning/home/mycollectionviewcell.h"
#include "learning/home/qdhomemodules.h"

#include <QFontDatabase>
#include <QSqlDatabase>

StartupWarmUp::StartupWarmUp()
{
    // The font database reads every installed font's description (fontconfig) the first time
    // any text is measured; the home page's first label would wait for it.
    m_threads.start([] { QFontDatabase::families(); });
    // The first connection of the stores loads the SQLite driver (the plugin and the library):
    // a throwaway connection loads it here, on its own thread.
    m_threads.start([] {
        const QString name = QStringLiteral("zhitu-sqlite-warmup");
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QSqlDatabase::removeDatabase(name);
    });
    // The home page's tiles decode and scale their bundled pictures; done here, the main thread
    // only wraps them while it builds the grid.
    m_threads.start([] {
        for (const QString &name : QDHomeModules::pictureNames())
            myCollectionViewCell::tilePicture(name);
    });
}

StartupWarmUp::~StartupWarmUp()
{
    m_threads.waitForDone();
}
