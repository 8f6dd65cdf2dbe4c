/*
 * The text field and the label are passed straight to GetUI unchanged. The button is built here as
 * a QDButton, with its frame, title and bundled picture set.
 */
#include "shell/widgets/shareui.h"

#include "kit/utils/getui.h"
#include "shell/widgets/qdbutton.h"

QLineEdit *ShareUI::createTextFieldWithFrame(const QRect &frame, const QString &placeholder,
    bool passWord, QWidget *leftView, QWidget *rightView, float fontSize, QWidget *parent)
{
    return GetUI::createTextFieldWithFrame(
        frame, placeholder, passWord, leftView, rightView, fontSize, parent);
}

QLabel *ShareUI::createLabelWithFrame(
    const QRect &frame, int fontSize, const QString &text, QWidget *parent)
{
    return GetUI::createLabelWithFrame(frame, fontSize, text, parent);
}

QDButton *ShareUI::createButtonWithFrame(const QRect &frame, const QString &imageName,
    QObject *context, std::function<void()> action, const QString &title, QWidget *parent)
{
    auto *button = new QDButton(parent);
    button->setGeometry(frame);
    button->setText(title);
    button->setImageNamed(imageName);
    // Connected only when both a context and an action are given. With context as receiver, the
    // connection ends when the context is destroyed.
    if (context && action) {
        QObject::connect(
            button, &QDButton::clicked, context, [action = std::move(action)] { action(); });
    }
    return button;
}
