#pragma once

#include "platform/ui/style.h"

#include <QColor>

// Colours, font sizes and metrics of the training screens (plans, their courses, exams).
namespace TrainingStyle {

// clang-format off
// Plan list rows.
inline constexpr int kPlanHeaderHeight = 32;
inline constexpr int kPlanRowHeight = 62;
inline constexpr int kPlanNameFontSize = 16;
inline constexpr int kPlanInfoFontSize = 13;
inline constexpr qreal kPlanRowGap = 6; // the grouped background between two rows
inline constexpr qreal kPlanStripeWidth = 4;
inline QColor planStripeColor() { return QColor::fromRgbF(0.33f, 0.73f, 0.98f); }
inline QColor historyStripeColor() { return QColor(0xaa, 0xaa, 0xaa); } // light grey
inline QColor passedColor() { return QColor(0x53, 0xb8, 0xfb); } // "#53b8fb"
inline QColor failedColor() { return QColor(0x66, 0x66, 0x66); } // "#666666"

// Plan detail.
inline constexpr int kDaysLeftFontSize = 15;
inline constexpr int kMissingFontSize = 13;
inline constexpr int kBottomBarHeight = 60;
inline constexpr int kBottomBarFontSize = 15;
inline QColor digitColor() { return QColor(Qt::red); }
inline QColor segmentTitleColor() { return QColor(0xaa, 0xaa, 0xaa); }

// Course rows.
inline constexpr int kCourseRowHeight = 80;
inline constexpr int kTickBoxSide = 26;

// Exam list rows.
inline constexpr int kExamRowHeight = 110;

// Exam screen and cards.
inline constexpr int kExamBarHeight = 40;
inline constexpr int kCardHeaderHeight = 40;
inline constexpr int kCardButtonHeight = 40;
inline constexpr int kQuestionTypeFontSize = 13;
inline constexpr int kQuestionFontSize = 14;
inline constexpr int kAnswerFontSize = 15;
inline constexpr int kMarkButtonSide = 23;
inline QColor accentColor() { return QColor::fromRgbF(0.38f, 0.78f, 0.98f); }
inline QColor optionTitleColor() { return QColor(0x55, 0x55, 0x55); } // dark grey
inline QColor lineColor() { return QColor::fromRgbF(0.33f, 0.73f, 0.98f); }
inline QColor fieldColor() { return QColor::fromRgbF(0.9647f, 0.9647f, 0.9647f); }
inline QColor barTitleColor() { return QColor::fromRgbF(0.53f, 0.54f, 0.53f); }
inline QColor countdownColor() { return QColor::fromRgbF(0.44f, 0.76f, 0.97f); }

// Result page.
inline constexpr int kResultTitleFontSize = 22;
// Answer sheet.
inline constexpr int kSheetColumns = 6;
inline constexpr int kSheetSpacing = 8;
inline QColor answeredColor() { return QColor::fromRgbF(0.33f, 0.73f, 0.98f); }
inline QColor unansweredColor() { return QColor(Qt::white); }
inline QColor markedColor() { return QColor::fromRgbF(0.7f, 0.06f, 0.05f); }
// clang-format on

} // namespace TrainingStyle
