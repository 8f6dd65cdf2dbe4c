#include "training/registertrainingscreens.h"

#include "platform/ui/screenregistry.h"
#include "training/plans/qdtrainviewcontroller.h"

namespace {
template<class Screen> void registerByClassName()
{
    ScreenRegistry::registerScreen<Screen>(
        QString::fromLatin1(Screen::staticMetaObject.className()));
}
} // namespace

void registerTrainingScreens()
{
    registerByClassName<QDTrainViewController>();
}
