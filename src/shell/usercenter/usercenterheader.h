#pragma once

#include <QWidget>

class _UserNameLabel;
class ImageView;
class QLabel;
class QPushButton;
class XUser;

// The top row of the user centre: the learner's picture, name with its tag, level badge, level
// name and experience when signed in, the sign-in prompt otherwise.
class UserCenterHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserCenterHeader)
public:
    static constexpr int kHeight = 90;

    explicit UserCenterHeader(QWidget *parent = nullptr);

    ImageView *userAvatorView = nullptr;
    _UserNameLabel *userNameLabel = nullptr;
    QLabel *noLoginLabel = nullptr;
    QLabel *onLoginLoginLabel = nullptr;
    QLabel *levelPrefixLabel = nullptr;
    QLabel *levealLabeL = nullptr;
    QLabel *levelDetailLabel = nullptr;
    QLabel *levelSufixLebel = nullptr;
    QPushButton *levelDetailButton = nullptr;

    // Shows `user` when signed in, the prompt when not.
    void showUser(const XUser *user, bool signedIn);
    // " LV3 " with one blank on each side.
    static QString levelText(qint64 level);
    // "(当前经验:120)", or nothing for no experience.
    static QString experienceText(qint64 value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRow();
};
