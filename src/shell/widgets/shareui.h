#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QDButton;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

// Factories of the shell's plain controls. The text field and the label are the kit's (GetUI);
// the button is a QDButton, its picture above its title, as the sharing panel's targets are.
// Every control is placed at `frame` in `parent` (or stands alone without one).
class ShareUI final
{
public:
    ShareUI() = delete;

    // A rounded-border field of black text of `fontSize`, secure when `passWord`; `leftView`
    // shows always, `rightView` while editing (the field takes ownership of both).
    static QLineEdit *createTextFieldWithFrame(const QRect &frame, const QString &placeholder,
        bool passWord, QWidget *leftView, QWidget *rightView, float fontSize,
        QWidget *parent = nullptr);
    // A clear, left-aligned, word-wrapping label of black text of `fontSize`.
    static QLabel *createLabelWithFrame(
        const QRect &frame, int fontSize, const QString &text, QWidget *parent = nullptr);
    // A QDButton with the bundled picture `imageName` above the black `title`; `action` runs on
    // each click while `context` lives.
    static QDButton *createButtonWithFrame(const QRect &frame, const QString &imageName,
        QObject *context, std::function<void()> action, const QString &title,
        QWidget *parent = nullptr);
};
