#pragma once

class QWidget;
class XUser;

// Shows the learner's picture on `view`: the account's own, else the bound internal account's,
// else (and until it arrives) the bundle picture "user_default_avatar".
void showUserAvatar(QWidget *view, const XUser *user);
