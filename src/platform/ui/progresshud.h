#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The modal progress indicator: one box in the middle of the window with a spinner or a
// success, error or information sign and a status text. Used through class-level calls; the
// theme sets its colours once. Texts in the success, error and information styles go away by
// themselves after a delay that grows with the text (on the app's Clock, so tests move it).
class ProgressHUD final
{
public:
    ProgressHUD() = delete;

    // What the indicator does to touches on the window while it shows.
    enum class MaskType {
        None, // touches pass to the screen below
        Clear, // blocks touches, the screen stays as it is
        Black, // blocks touches and dims the screen
    };
    enum class Kind { Busy, Success, Error, Info };

    static void show();
    static void showWithMaskType(MaskType mask);
    static void showWithStatus(const QString &status);
    static void showWithStatus(const QString &status, MaskType mask);
    static void showSuccessWithStatus(const QString &status);
    static void showErrorWithStatus(const QString &status);
    static void showInfoWithStatus(const QString &status);
    static void dismiss();

    // The mask of show() and showWithStatus() without one; None unless set.
    static void setDefaultMaskType(MaskType mask);
    static void setForegroundColor(const QColor &color);
    static void setBackgroundColor(const QColor &color);
    static QColor foregroundColor();
    static QColor backgroundColor();

    // What shows now (tests and screens ask).
    static bool isShowing();
    static QString status();
    static Kind kind();
    static MaskType maskType();
    // The indicator's widget while it shows, else nullptr.
    static QWidget *widget();
};
