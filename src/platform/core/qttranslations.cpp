/*
 * Loads Qt's Chinese catalogues from Qt's translations folder into the running application,
 * remembering per catalogue the translator it installed so a repeated call returns early.
 */
#include "platform/core/qttranslations.h"

#include "platform/core/softassert.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace QtTranslations {

bool installChinese()
{
    const QString base = QStringLiteral("qtbase");
    if (install(base))
        return true;
    // Without an application install() already failed its assertion, so no second warning is
    // logged.
    if (QCoreApplication::instance()) {
        qCWarning(lcZhitu) << "Qt's Chinese texts are not installed in"
                           << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    }
    return false;
}

bool install(const QString &catalogue)
{
    // Translators die with the application: a new application object (tests) installs anew.
    static QHash<QString, QPointer<QTranslator>> installed;
    QCoreApplication *app = QCoreApplication::instance();
    ZT_ASSERT(app, return false);
    if (installed.value(catalogue))
        return true;
    auto *translator = new QTranslator(app);
    // Looks for files such as qtbase_zh_CN.qm in Qt's translations folder; on failure the
    // translator is deleted and nothing is remembered.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), catalogue, QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed.insert(catalogue, translator);
    return true;
}

} // namespace QtTranslations
