#include "platform/system/advertisingidentifier.h"

#include <QUuid>

QString advertisingIdentifier()
{
    return QUuid().toString(QUuid::WithoutBraces).toUpper();
}
