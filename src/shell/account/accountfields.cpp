/*
 * Helpers shared by the account forms: a field check in a fixed order that returns the first
 * failure's text, a masked secret field, a pass that shows a screen's direct child widgets, and a
 * guard that allows one request at a time by disabling its button from begin() until end().
 */
#include "shell/account/accountfields.h"

#include "kit/utils/stringvalids.h"

#include <QLineEdit>
#include <QPushButton>

QString accountFormError(const QString &email, const QString &nickName, const QString &password)
{
    if (email.isEmpty())
        return QStringLiteral("请填写邮箱");
    if (!StringValids::isEmail(email))
        return QStringLiteral("请填写正确的邮箱格式");
    if (nickName.isEmpty())
        return QStringLiteral("请填写昵称");
    if (password.isEmpty())
        return QStringLiteral("请填写密码");
    return {};
}

void makeSecretField(QLineEdit *field)
{
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData
        | Qt::ImhNoPredictiveText);
}

void showControls(QWidget *screen)
{
    for (QWidget *child : screen->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
}

bool RequestUnderWay::begin(QPushButton *button)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_button = button;
    if (m_button)
        m_button->setEnabled(false);
    return true;
}

void RequestUnderWay::end()
{
    m_busy = false;
    if (m_button)
        m_button->setEnabled(true);
    // Clearing the pointer means a later end() without a new begin() re-enables no button.
    m_button.clear();
}
