#pragma once

#include <QString>

// The text without leading and trailing white space and line breaks.
QString sx_trim(QStringView text);
