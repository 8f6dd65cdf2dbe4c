#pragma once

#include <QPointer>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// The checks of the account forms, in their order: e-mail, its syntax, nickname, password. The
// first failure's text, or empty when every field is filled in right.
QString accountFormError(const QString &email, const QString &nickName, const QString &password);

// A field for a secret: masked, and kept out of input-method history and prediction.
void makeSecretField(QLineEdit *field);

// Shows the controls a screen built in viewDidLoad(): a screen may load while it already shows,
// and children added to a visible widget stay hidden until shown.
void showControls(QWidget *screen);

// One request per tap: while a form's request is under way its button is disabled and a second
// tap (or the return key) sends nothing; the request's completion releases it.
class RequestUnderWay
{
public:
    // False when a request is already under way; otherwise takes the button until end().
    bool begin(QPushButton *button);
    void end();
    bool isBusy() const { return m_busy; }

private:
    QPointer<QPushButton> m_button;
    bool m_busy = false;
};
