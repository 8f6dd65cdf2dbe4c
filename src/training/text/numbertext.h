#pragma once

#include <QString>

// Numbers printed the way C's printf prints them, where a text must read as the server's and
// the phone's do.
namespace NumberText {

// "%.0f": rounded to the nearest whole number, halves to even, "-0" for a small negative.
QString noDecimals(double value);

} // namespace NumberText
