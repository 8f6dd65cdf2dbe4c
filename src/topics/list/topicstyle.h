/*
 * The layout constants and colours that the board's cells and screens share. As inline constexpr
 * values and inline functions, they give every file that includes this header the same single
 * definition.
 */
#pragma once

#include <QColor>

// Sizes and colours of the board's rows and screens.
namespace TopicStyle {

inline constexpr int kMargin = 10;
inline constexpr int kAvatarSide = 40;
inline constexpr int kNameFontSize = 15;
inline constexpr int kLevelFontSize = 11;
inline constexpr int kTimeFontSize = 13;
inline constexpr int kTagFontSize = 11;
inline constexpr int kTitleFontSize = 17;
inline constexpr int kContentFontSize = 17;
inline constexpr int kActionFontSize = 13;
inline constexpr int kGap = 6;
inline constexpr int kHeightWithTitle = 86;
inline constexpr int kHeightWithoutTitle = 60;
inline constexpr int kFooterHeight = 40;
inline constexpr int kSectionHeaderHeight = 12;

// Each of these calls builds a new QColor; none of them is cached.
inline QColor contentColor()
{
    return QColor(Qt::darkGray);
}
inline QColor timeColor()
{
    return QColor(Qt::lightGray);
}
inline QColor levelBackground()
{
    return QColor(Qt::cyan);
}
inline QColor actionTitleColor()
{
    return QColor(0xD2, 0xD2, 0xD2);
}
inline QColor actionSelectedColor()
{
    return QColor(0xE6, 0x7E, 0x57);
}
inline QColor borderColor()
{
    return QColor(0xDD, 0xDD, 0xDD);
}
inline QColor likeTitleSelectedColor()
{
    return QColor(0xDF, 0x78, 0x52);
}

} // namespace TopicStyle
