#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

// Factories of plain controls that the sharing panel and the outside sign-in build their screens
// with. Every control is placed at `frame` in `parent` (or stands alone without one).
class GetUI final
{
public:
    // A rounded-border field with left-aligned black text of the given size, an e-mail keyboard
    // without automatic capitals and a clear button. `leftView` is shown always, `rightView`
    // while the field has the focus; the field takes ownership of both. `passWord` hides the
    // text.
    static QLineEdit *createTextFieldWithFrame(const QRect &frame, const QString &placeholder,
        bool passWord, QWidget *leftView, QWidget *rightView, float fontSize,
        QWidget *parent = nullptr);
    // A transparent, left-aligned, word-wrapping label of black text of the given size.
    static QLabel *createLabelWithFrame(
        const QRect &frame, int fontSize, const QString &text, QWidget *parent = nullptr);
    // A flat button with a black title and the bundled image `imageName` as its background;
    // `action` runs on each click while `context` lives.
    static QPushButton *createButtonWithFrame(const QRect &frame, const QString &imageName,
        QObject *context, std::function<void()> action, const QString &title,
        QWidget *parent = nullptr);
    // A label showing the bundled image `imageName`, taking clicks and touches.
    static QLabel *createImageViewWithFrame(
        const QRect &frame, const QString &imageName, QWidget *parent = nullptr);
};
