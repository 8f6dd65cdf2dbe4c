#include "training/text/numbertext.h"

#include <cstdio>

QString NumberText::noDecimals(double value)
{
    char buffer[400]; // the widest double printed in full
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return QString::fromLatin1(buffer);
}
