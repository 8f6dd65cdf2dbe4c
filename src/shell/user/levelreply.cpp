/*
 * Reads loosely typed JSON fields. integerValue turns numbers, numeric texts and booleans into a
 * qint64, and textValue gives the text form through the model's number formatting.
 */
#include "shell/user/levelreply.h"

#include "kit/model/modelconvert.h"

#include <cmath>
#include <limits>

namespace zt::user {

qint64 integerValue(const QJsonValue &value)
{
    double number = 0;
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        const QString text = value.toString();
        // Whole-number text is tried before the double path; other text goes through the decimal
        // parse, which reads as 0 when it fails.
        if (const auto whole = zt::model::parseInteger(text))
            return *whole;
        number = zt::model::parseDecimal(text).value_or(0);
    } else {
        return 0;
    }
    if (!std::isfinite(number))
        return 0;
    constexpr double limit = 9.2e18; // inside qint64 either way
    // Clamped rather than cast, since converting a double outside qint64's range is undefined; for
    // example, 1e19 answers the maximum.
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    if (number <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

QString textValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return zt::model::numberText(value);
    return {};
}

} // namespace zt::user
