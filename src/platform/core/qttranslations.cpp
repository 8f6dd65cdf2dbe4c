#include "platform/core/qttranslations.h"

#include "platform/core/softassert.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace QtTranslations {

bool installChinese()
{
    static QPointer<QTranslator> installed;
    QCoreApplication *app = QCoreApplication::instance();
    ZT_ASSERT(app, return false);
    if (installed)
        return true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const auto load = [app, &dir](const QString &catalogue) -> QTranslator * {
        auto *translator = new QTranslator(app);
        if (!translator->load(
                QLocale(QLocale::Chinese, QLocale::China), catalogue, QStringLiteral("_"), dir)) {
            delete translator;
            return nullptr;
        }
        QCoreApplication::installTranslator(translator);
        return translator;
    };
    QTranslator *base = load(QStringLiteral("qtbase"));
    if (!base) {
        qCWarning(lcZhitu) << "Qt's Chinese texts are not installed in" << dir;
        return false;
    }
    // The web pages' and the player's own texts (context menus, media errors).
    load(QStringLiteral("qtwebengine"));
    load(QStringLiteral("qtmultimedia"));
    installed = base;
    return true;
}

} // namespace QtTranslations
