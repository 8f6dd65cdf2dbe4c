/*
 * Builds the share panel's widgets and lays them out in the frame the host gives. The dimmed area
 * sits above a white panel of kPanelHeight that holds six target buttons in three columns and a
 * cancel button under them. A tap reaches tapped with the button's index in kTargets, or -1 for
 * cancel, and tapped calls the matching delegate member through a pointer to member.
 */
#include "shell/share/shareviewmenu.h"

#include "kit/categories/uicolor_hexstring.h"
#include "platform/ui/style.h"
#include "shell/widgets/qdbutton.h"
#include "shell/widgets/shareui.h"

#include <QMouseEvent>
#include <QPushButton>

#include <array>
#include <cmath>

namespace {

// One share target: its bundle picture, its label, and the delegate call its tap makes.
struct Target
{
    const char *image;
    const char *title;
    void (ShareViewMenuDelegate::*call)();
};

// This order is both the on-screen button order and the index tapped receives, so a new target
// needs an entry here and a delegate member.
const std::array<Target, 6> kTargets {{
    {"logo_sinaweibo", "新浪", &ShareViewMenuDelegate::shareSinClick},
    {"logo_wechat", "微信", &ShareViewMenuDelegate::shareWinXinClick},
    {"logo_wechatmoments", "微信朋友", &ShareViewMenuDelegate::shareWinXinFrinedClick},
    {"logo_qq", "QQ", &ShareViewMenuDelegate::shareQQClick},
    {"logo_qzone", "QQ空间", &ShareViewMenuDelegate::shareQQZoneClick},
    {"logo_email", "邮件", &ShareViewMenuDelegate::shareMessagedClick},
}};

constexpr int kCancelFontSize = 16;
constexpr double kDimAlpha = 0.3;

void fill(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// The dimmed area takes no press of its own: it goes on to the panel, and from there to the host.
class DimmedArea final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Ignoring the press makes Qt pass it to the parent panel, whose mousePressEvent decides what
    // happens.
    void mousePressEvent(QMouseEvent *event) override { event->ignore(); }
};

} // namespace

ShareViewMenu::ShareViewMenu(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_bgImageView(new DimmedArea(this))
    , m_bgView(new QWidget(this))
    , m_closeButton(new QPushButton(QStringLiteral("取消"), m_bgView))
{
    QColor dim(Qt::black);
    dim.setAlphaF(kDimAlpha);
    fill(m_bgImageView, dim);
    fill(m_bgView, Qt::white);

    // The index is captured by value, so each button calls tapped with its own position in
    // kTargets.
    for (int i = 0; i < int(kTargets.size()); ++i) {
        const Target &target = kTargets[size_t(i)];
        m_btnArray << ShareUI::createButtonWithFrame(
            QRect(0, 0, kButtonSide, kButtonSide), QString::fromLatin1(target.image), this,
            [this, i] { tapped(i); }, QString::fromUtf8(target.title), m_bgView);
    }

    m_closeButton->setFont(Style::font(kCancelFontSize));
    m_closeButton->setFlat(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white;"
                       " border: none; }")
            .arg(UIColorHexString::colorWithHexString(QStringLiteral("#3ec3d5")).name()));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { tapped(-1); });

    setGeometry(frame);
    layoutSubviews();
}

ShareViewMenu::~ShareViewMenu() = default;

void ShareViewMenu::tapped(int target)
{
    if (!m_delegate)
        return;
    // -1 comes only from the cancel button; other values come from the buttons built in the
    // constructor, one per kTargets entry.
    if (target < 0)
        m_delegate->shareCloseClick();
    else
        (m_delegate->*kTargets[size_t(target)].call)();
}

void ShareViewMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void ShareViewMenu::mousePressEvent(QMouseEvent *event)
{
    // Presses on the white panel stop here; presses on the dimmed area go on to the host.
    event->setAccepted(m_bgView->geometry().contains(event->position().toPoint()));
}

void ShareViewMenu::layoutSubviews()
{
    const int w = width();
    const int h = height();
    // The panel is pinned to the bottom: a 568-high frame puts its top at 318, and the dimmed area
    // covers 0 to 318.
    m_bgImageView->setGeometry(0, 0, w, h - kPanelHeight);
    m_bgView->setGeometry(0, h - kPanelHeight, w, kPanelHeight);

    // Example: width 320 gives gap (320 - 270) / 4 = 12.5, so the columns start at lround of 12.5,
    // 115 and 217.5, that is 13, 115 and 218.
    const double gap = columnGap(w);
    const auto left
        = [gap](int column) { return int(std::lround(gap + column * (gap + kButtonSide))); };
    for (int i = 0; i < m_btnArray.size(); ++i) {
        // Buttons fill rows of three (row i / 3, column i % 3); the first row's top is 10 and the
        // second's is 110.
        m_btnArray[i]->setGeometry(
            left(i % 3), (i / 3) * kRowPitch + kTopMargin, kButtonSide, kButtonSide);
    }
    // From the first column's left edge to the third column's right edge.
    const int cancelTop = kRowPitch + kTopMargin + kButtonSide + kCancelGap;
    const int cancelLeft = left(0);
    m_closeButton->setGeometry(
        cancelLeft, cancelTop, left(2) + kButtonSide - cancelLeft, kCancelHeight);
}
