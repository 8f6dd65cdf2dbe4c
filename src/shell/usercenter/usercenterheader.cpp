/*
 * Draws the user centre's top row. The constructor builds every child once. showUser switches
 * between the sign-in prompt and the name-and-level line. layoutRow places everything at fixed
 * offsets from the vertical middle. The header and its button let mouse events through, so a tap
 * selects the table row beneath. layoutRow runs in the constructor, after each resize, and after
 * showUser, because the widths of the badge and the level name follow their text.
 */
#include "shell/usercenter/usercenterheader.h"

#include "api/model/xuser.h"
#include "kit/cache/sximagecache.h"
#include "platform/ui/imageview.h"
#include "platform/ui/style.h"
#include "shell/profile/useravatar.h"
#include "shell/widgets/xtaglabel.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Side of the square avatar.
constexpr int kAvatarSide = 60;
// Text starts at 87: the avatar sits at x 15 and is 60 wide, then a 12 gap.
constexpr int kTextLeft = 15 + kAvatarSide + 12;

// Each header label: plain text, one font size and one text colour set through a style sheet.
QLabel *plainLabel(QWidget *parent, const QString &name, int fontSize, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // level names come from the server
    label->setFont(::Style::font(fontSize));
    label->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    return label;
}

} // namespace

UserCenterHeader::UserCenterHeader(QWidget *parent)
    : QWidget(parent)
{
    userAvatorView = new ImageView(this);
    userAvatorView->setObjectName(u"userAvatorView"_s);
    userAvatorView->setContentMode(ImageView::ContentMode::AspectFill);
    userNameLabel = new _UserNameLabel(this);
    userNameLabel->setObjectName(u"userNameLabel"_s);
    userNameLabel->setTextFormat(Qt::PlainText);
    userNameLabel->setFont(::Style::font(::Style::kBodyFontSize, true));
    noLoginLabel = plainLabel(this, u"noLoginLabel"_s, ::Style::kBodyFontSize, Qt::black);
    noLoginLabel->setText(u"点击登录"_s);
    onLoginLoginLabel = plainLabel(
        this, u"onLoginLoginLabel"_s, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    onLoginLoginLabel->setText(u"登录后可同步学习记录"_s);
    levelPrefixLabel = plainLabel(
        this, u"levelPrefixLabel"_s, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    levelPrefixLabel->setText(u"等级"_s);
    levealLabeL = plainLabel(this, u"levealLabeL"_s, ::Style::kSmallFontSize, Qt::white);
    levealLabeL->setAlignment(Qt::AlignCenter);
    levelDetailLabel
        = plainLabel(this, u"levelDetailLabel"_s, ::Style::kSmallFontSize, ::Style::textColor());
    levelSufixLebel = plainLabel(
        this, u"levelSufixLebel"_s, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    levelDetailButton = new QPushButton(this);
    levelDetailButton->setObjectName(u"levelDetailButton"_s);
    levelDetailButton->setFlat(true);
    levelDetailButton->setStyleSheet(u"QPushButton { border: none; background: transparent; }"_s);
    // Taps on the row reach the table under it.
    levelDetailButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The whole header passes presses to the table row beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutRow();
}

QString UserCenterHeader::levelText(qint64 level)
{
    // Level 3 gives " LV3 ".
    return u" LV%1 "_s.arg(level);
}

QString UserCenterHeader::experienceText(qint64 value)
{
    // 0 gives an empty string and 120 gives "(当前经验:120)". Any other value, negative ones included,
    // is shown.
    return value != 0 ? u"(当前经验:%1)"_s.arg(value) : QString();
}

void UserCenterHeader::showUser(const XUser *user, bool signedIn)
{
    userNameLabel->setLabelType(1);
    // These widgets show only while signed in. The two prompt labels show only while signed out.
    QWidget *const signedInOnly[] = {levelPrefixLabel, levealLabeL, levelDetailLabel,
        levelSufixLebel, userNameLabel, levelDetailButton};
    noLoginLabel->setVisible(!signedIn);
    onLoginLoginLabel->setVisible(!signedIn);
    for (QWidget *widget : signedInOnly)
        widget->setVisible(signedIn);
    // Signed out, or with no user, only the default avatar is set before returning.
    if (!signedIn || !user) {
        // The prompt overlaps the name label's place, so it is raised above it.
        noLoginLabel->raise();
        userAvatorView->setImage(SXImageCache::imageNamed(u"user_default_avatar"_s));
        return;
    }
    userNameLabel->setTagImage(SXImageCache::imageNamed(u"boy"_s));
    userNameLabel->setImageInset(QMargins(0, 3, 0, 3));
    userNameLabel->setText(user->nick_name);
    showUserAvatar(userAvatorView, user);
    levealLabeL->setText(levelText(user->level));
    // Half the badge height makes a pill. At the height of 18 that layoutRow gives, the radius is
    // 9 px.
    const int radius = levealLabeL->height() / 2;
    levealLabeL->setStyleSheet(u"color: white; background: %1; border-radius: %2px;"_s.arg(
        user->levelColor().name(), QString::number(radius)));
    levelDetailLabel->setText(user->FLevelName);
    levelSufixLebel->setText(experienceText(user->FLevelValue));
    // Laid out again, because the badge and the level name are sized from their new text.
    layoutRow();
}

void UserCenterHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void UserCenterHeader::layoutRow()
{
    // Falls back to 90 before the widget has a height.
    const int h = height() > 0 ? height() : kHeight;
    // At height 90 the avatar sits at y 15, centred vertically.
    userAvatorView->setGeometry(15, (h - kAvatarSide) / 2, kAvatarSide, kAvatarSide);
    // Width is at least 187, so the text boxes below are never narrower than 70.
    const int w = std::max(width(), kTextLeft + 100);
    // At height 90: the name sits at y 19, the prompt at 23, its second line at 47, and the level
    // line at 49.
    userNameLabel->setGeometry(kTextLeft, h / 2 - 26, w - kTextLeft - 30, 22);
    noLoginLabel->setGeometry(kTextLeft, h / 2 - 22, w - kTextLeft - 30, 22);
    onLoginLoginLabel->setGeometry(kTextLeft, h / 2 + 2, w - kTextLeft - 30, 18);
    int x = kTextLeft;
    const int y = h / 2 + 4;
    // The level line runs left to right: prefix (28 wide, then 2 gap), badge (text width + 4, then
    // 6 gap), level name (then 4 gap), and the experience text in what is left, minus a 30 margin
    // and never below 0.
    levelPrefixLabel->setGeometry(x, y, 28, 18);
    x += 30;
    const int badge = levealLabeL->sizeHint().width() + 4;
    levealLabeL->setGeometry(x, y, badge, 18);
    x += badge + 6;
    const int name = levelDetailLabel->sizeHint().width();
    levelDetailLabel->setGeometry(x, y, name, 18);
    x += name + 4;
    levelSufixLebel->setGeometry(x, y, std::max(0, w - x - 30), 18);
    // The button covers the whole level line.
    levelDetailButton->setGeometry(kTextLeft, y, w - kTextLeft - 30, 18);
}
