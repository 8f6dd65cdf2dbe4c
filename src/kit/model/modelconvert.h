#pragma once

#include "kit/model/modelclass.h"

#include <QCborValue>
#include <QJsonValue>
#include <QString>

#include <optional>

// The value conversions shared by keyed access, the JSON fill and archives. Every one is
// independent of the locale and never throws.
namespace zt::model {

// A Unicode (ICU) date pattern as the server's formats are written ("yyyy-MM-dd'T'HH:mm:sszzz")
// turned into a Qt pattern: zone letters (z, Z, x, X, O, v, V) become Qt's "t", fractions of a
// second (S) become Qt's "z", "a" becomes "AP", "E" a day name; quoted text stays quoted.
QString qtDatePattern(QStringView icuPattern);

// A decimal number read from text the way a C-locale decimal formatter reads it: optional sign,
// digits, optional fraction and exponent, surrounding white space allowed, nothing else (no
// grouping separators, no "inf"/"nan").
std::optional<double> parseDecimal(QAnyStringView text);
// The same when the text is a whole number that fits 64 bits, so large ids stay exact.
std::optional<qint64> parseInteger(QAnyStringView text);

// A number as decimal text: no grouping, at most three fraction digits, rounded, no trailing
// zeros (15 -> "15", 1234567 -> "1234567", 3.14159 -> "3.142").
QString numberText(double value);
QString numberText(const QJsonValue &number); // JSON booleans count as 0 and 1
QString numberText(QJsonValueConstRef number);

// Writes into a number property of `object`: doubles are truncated toward zero into integer
// properties (3.7 -> 3) and clamped to the type's range; any non-zero value is true.
void writeDouble(QObject *object, const PropertyAttr &attr, double value);
void writeInteger(QObject *object, const PropertyAttr &attr, qint64 value);
// Reads a number property as a double / a 64-bit integer.
double readDouble(QObject *object, const PropertyAttr &attr);

// Sets the property from a JSON value that already has the property's type (the dictionary
// initialiser's rule); answers whether it was taken.
bool writeJsonStrict(QObject *object, const PropertyAttr &attr, const QJsonValue &value);
bool writeJsonStrict(QObject *object, const PropertyAttr &attr, QJsonValueConstRef value);

// Sets the property from a QVariant (keyed access); answers whether it was taken.
bool writeVariant(QObject *object, const PropertyAttr &attr, const QVariant &value);
// Resets an object property to its empty value (scalars are left as they are).
void clearProperty(QObject *object, const PropertyAttr &attr);
// Whether the property holds a value (a non-null object; scalars always do).
bool hasValue(QObject *object, const PropertyAttr &attr);

// Parses `text` with a Qt date pattern in `zone` (a zone in the text wins); invalid on mismatch.
QDateTime parseDate(const QString &text, const QString &qtPattern, const QTimeZone &zone);

} // namespace zt::model
