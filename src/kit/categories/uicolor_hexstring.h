#pragma once

#include <QColor>
#include <QString>

// Colours from hex texts, as the server and the theme write them. Eight digits are red, green,
// blue, alpha, the order those texts use (QColor's own parser would read them as alpha first).
// Results are cached per text; safe from any thread.
namespace UIColorHexString {

// "#rgb", "rgb", "#rrggbb", "rrggbb", "#rrggbbaa" or "rrggbbaa", digits in either case. A text
// without hex digits gives opaque black; a null text an invalid colour.
QColor colorWithHexString(const QString &text);
// The same for "aarrggbb" and "rrggbb" (alpha first when there are eight digits).
QColor colorWithHexARGBString(const QString &text);
// 0xRRGGBB with the given alpha (0..1).
QColor colorWithHex(quint32 rgb, float alpha = 1.0f);

} // namespace UIColorHexString
