#pragma once

#include "platform/ui/buttonoverlay.h"

class QLineEdit;

// A two-button (or more) alert over the whole window. It never blocks the event loop: it shows
// and returns; the tapped button's index reaches the callback exactly once, after the alert
// closed. The cancel button, when given, is index 0 and sits first (at the left of two);
// the other buttons follow from index 1.
class AlertView final : public ButtonOverlay
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertView)
public:
    // Shows an alert in the key window. `onTap` is dropped when `context` is gone by the tap
    // (the alert still closes). Empty titles and messages are left out.
    static AlertView *showAlert(const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles, QObject *context = nullptr,
        Callback onTap = {});

    // The login-and-password form: a login field and a password field under the texts, whose
    // texts as typed (untrimmed) reach `onTap` with the button. The password field hides what is
    // typed unless `passwordInClear`.
    struct TextFields
    {
        QString loginPlaceholder;
        QString passwordPlaceholder;
        bool passwordInClear = false;
    };
    using FieldsCallback = std::function<void(
        int buttonIndex, const QString &loginText, const QString &passwordText)>;
    static AlertView *showLoginAndPasswordAlert(const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles, const TextFields &fields,
        QObject *context, FieldsCallback onTap);

    // The newest alert that is open, else nullptr (tests press its buttons).
    static AlertView *current();

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    // 0 the login field, 1 the password field; nullptr without the form.
    QLineEdit *textFieldAtIndex(int index) const;

protected:
    void layoutPanel() override;
    void paintPanels(QPainter &painter) override;

private:
    AlertView(QWidget *host, const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles,
        const TextFields *fields = nullptr);
    void build(const TextFields *fields);

    QString m_title;
    QString m_message;
    bool m_hasCancel = false;
    QWidget *m_box = nullptr;
    QList<QLineEdit *> m_fields;
};
