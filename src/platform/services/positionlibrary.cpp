#include "platform/services/positionlibrary.h"

#include "platform/core/appmodule.h"
#include "platform/core/softassert.h"

#include <QCoreApplication>

namespace {

struct LibraryState
{
    bool tried = false;
    PositionModule *module = nullptr;
    QString error;
};

LibraryState &state()
{
    static LibraryState s;
    return s;
}

} // namespace

namespace PositionLibrary {

PositionModule *module()
{
    LibraryState &s = state();
    if (s.tried)
        return s.module;
    s.tried = true;
    ZT_ASSERT(QCoreApplication::instance(), return nullptr);

    const auto entry = reinterpret_cast<PositionModuleEntry>(
        AppModule::resolve(QStringLiteral(ZHITU_POSITION_MODULE_NAME),
            QStringLiteral(ZHITU_POSITION_MODULE_PATH), kPositionModuleEntry, &s.error));
    s.module = entry ? entry() : nullptr;
    if (!s.module) {
        if (entry)
            s.error = QStringLiteral("the position module did not start");
        qCWarning(lcZhitu, "the position cannot be read: %s", qPrintable(s.error));
    }
    return s.module;
}

QString errorString()
{
    return state().error;
}

bool wasRequested()
{
    return state().tried;
}

void replaceModule(PositionModule *module, const QString &error)
{
    state() = LibraryState {true, module, module ? QString() : error};
}

} // namespace PositionLibrary
