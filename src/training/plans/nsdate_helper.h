#pragma once

#include <QDateTime>
#include <QString>

// Day counts of the training screens, measured from the app's Clock.
namespace NSDateHelper {

// Whole days from now to `date`, signed, truncated toward zero (36 hours ahead: 1; 36 hours
// past: -1; 10 hours past: 0). A missing date counts as now.
qint64 intervalDaySinceNow(const QDateTime &date);

// Days from now to `date` as a real number printed without decimals, the way C's "%.0f" prints
// it: rounded to the nearest whole number (halves to even), and "-0" for less than half a day
// past. A missing date counts as now.
QString roundedDaysSinceNow(const QDateTime &date);

} // namespace NSDateHelper
