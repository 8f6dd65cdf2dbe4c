#pragma once

#include <QColor>
#include <QFont>

#include <chrono>

// Metrics, colours and font sizes of the 375x667 phone frame. Screens name these instead of
// writing literals, so the look changes in one place.
namespace Style {

// The phone frame, in points (one point is one pixel on the desktop).
inline constexpr int kScreenWidth = 375;
inline constexpr int kScreenHeight = 667;
inline constexpr int kStatusBarHeight = 20;
inline constexpr int kNavigationBarHeight = 44;
// The navigation bar reaches up behind the status bar, as on the phone.
inline constexpr int kTopBarHeight = kStatusBarHeight + kNavigationBarHeight;
inline constexpr int kTabBarHeight = 49;
inline constexpr int kToolbarHeight = 44;
inline constexpr int kBarButtonMinWidth = 44;
inline constexpr int kBarSideMargin = 8; // the back button's
// A bar item's distance from the screen edge; a custom-view item's spacer takes 11 off it.
inline constexpr int kBarItemMargin = 16;

// Font sizes, in points.
inline constexpr int kNavigationTitleFontSize = 17;
inline constexpr int kBarButtonFontSize = 16;
inline constexpr int kBodyFontSize = 15;
inline constexpr int kDetailFontSize = 14;
inline constexpr int kSmallFontSize = 12;
inline constexpr int kAlertTitleFontSize = 17;
inline constexpr int kAlertMessageFontSize = 13;
inline constexpr int kHudFontSize = 15;

// Colours.
// clang-format off
inline QColor navigationBarColor() { return QColor::fromRgbF(0.33f, 0.73f, 0.98f); }
inline QColor navigationTintColor() { return QColor(Qt::white); }
inline QColor themeColor() { return QColor(0x3e, 0xc3, 0xd5); } // "#3ec3d5"
inline QColor backgroundColor() { return QColor(Qt::white); }
inline QColor groupedBackgroundColor() { return QColor(0xef, 0xef, 0xf4); }
inline QColor separatorColor() { return QColor(0xdd, 0xdd, 0xdd); }
inline QColor textColor() { return QColor(Qt::black); }
inline QColor secondaryTextColor() { return QColor(0x88, 0x88, 0x88); }
inline QColor placeholderColor() { return QColor(0xc7, 0xc7, 0xcd); }
inline QColor systemBlue() { return QColor(0x00, 0x7a, 0xff); }
inline QColor destructiveRed() { return QColor(0xff, 0x3b, 0x30); }
inline QColor alertBackgroundColor() { return QColor(0xf8, 0xf8, 0xf8, 0xf2); }
inline QColor dimmingColor() { return QColor(0, 0, 0, 102); } // black at 0.4
// clang-format on

// A font of the given point size in the system family (CJK glyphs come from fontconfig).
inline QFont font(int pointSize, bool bold = false)
{
    QFont f;
    f.setPixelSize(pointSize);
    f.setBold(bold);
    return f;
}

// Animation lengths of screen transitions and overlays.
inline constexpr std::chrono::milliseconds kPushDuration {300};
inline constexpr std::chrono::milliseconds kPresentDuration {300};
inline constexpr std::chrono::milliseconds kFadeDuration {150};

} // namespace Style
