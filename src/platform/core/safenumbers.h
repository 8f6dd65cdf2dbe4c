#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>

// Numbers that come from outside (server replies, headers, files) narrowed safely. A plain cast
// of a double outside the target's range is undefined behaviour, and a server may send 1e300;
// these never do that.

// `value` truncated toward zero and clamped into T; NaN gives 0.
template<class T = qint64> T truncatedInteger(double value)
{
    static_assert(std::numeric_limits<T>::is_integer);
    if (std::isnan(value))
        return 0;
    constexpr T lo = std::numeric_limits<T>::min();
    constexpr T hi = std::numeric_limits<T>::max();
    // double(hi) rounds up to a power of two for 64-bit T, so ">=" keeps the cast in range.
    if (value <= double(lo))
        return lo;
    if (value >= double(hi))
        return hi;
    return T(value);
}

// `value` itself when it is a whole number that a qint64 holds exactly; nullopt otherwise.
inline std::optional<qint64> exactInteger(double value)
{
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) >= 9.0e18)
        return std::nullopt;
    return qint64(value);
}

// `value` as a float; beyond float's range it becomes the infinity of its sign.
inline float narrowedFloat(double value)
{
    constexpr double maxFloat = std::numeric_limits<float>::max();
    if (value > maxFloat)
        return std::numeric_limits<float>::infinity();
    if (value < -maxFloat)
        return -std::numeric_limits<float>::infinity();
    return float(value);
}
