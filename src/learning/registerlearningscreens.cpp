#include "learning/registerlearningscreens.h"

#include "learning/home/qdindexviewcontroller.h"
#include "platform/ui/screenregistry.h"

void registerLearningScreens()
{
    ScreenRegistry::registerScreen<QDIndexViewController>(
        QString::fromLatin1(QDIndexViewController::staticMetaObject.className()));
}
