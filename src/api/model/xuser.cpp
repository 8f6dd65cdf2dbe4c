/*
 * Gives XUser its resource-server URL prefix and turns its level into a badge colour.
 */
#include "api/model/xuser.h"

#include "api/serverroots.h"

QString XUser::urlPrefix() const
{
    return ServerRoots::resourceServer();
}

QColor XUser::levelColor() const
{
    // Levels 3 and 4 share one colour and 1 and 2 another; any other level, 0 included, gets the
    // third.
    if (level == 3 || level == 4)
        return QColor::fromRgbF(0.33f, 0.8f, 0.88f, 1.0f);
    if (level == 1 || level == 2)
        return QColor::fromRgbF(0.49f, 0.86f, 0.74f, 1.0f);
    return QColor::fromRgbF(0.98f, 0.65f, 0.39f, 1.0f);
}

ZT_DEFINE_MODEL(XUser)
