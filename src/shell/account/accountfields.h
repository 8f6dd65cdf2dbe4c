#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The checks of the account forms, in their order: e-mail, its syntax, nickname, password. The
// first failure's text, or empty when every field is filled in right.
QString accountFormError(const QString &email, const QString &nickName, const QString &password);

// A field for a secret: masked, and kept out of input-method history and prediction.
void makeSecretField(QLineEdit *field);

// Shows the controls a screen built in viewDidLoad(): a screen may load while it already shows,
// and children added to a visible widget stay hidden until shown.
void showControls(QWidget *screen);
