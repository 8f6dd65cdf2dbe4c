#include "platform/services/share/qrsharescreen.h"

#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSideMargin = 30;
constexpr int kCodeSide = 220; // the box of a short link's code
// A phone's camera does not read modules finer than this from a desktop screen.
constexpr int kMinPixelsPerModule = 2;

// The side of the code's box: larger than the usual box where a module would get fewer pixels,
// up to the width of the screen; 0 when no code of the link fits.
int codeSide(const QrCode &code)
{
    if (code.isNull())
        return 0;
    const int side = std::max(kCodeSide, code.sideWithQuietZone() * kMinPixelsPerModule);
    return side <= Style::kScreenWidth - 2 * kSideMargin ? side : 0;
}

class QrCodeView final : public QWidget
{
public:
    QrCodeView(const QrCode &code, int side, QWidget *parent)
        : QWidget(parent)
        , m_code(code)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_code.paint(painter, rect());
    }

private:
    const QrCode &m_code;
};

QLabel *plainLabel(const QString &text, int fontSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Style::font(fontSize));
    return label;
}

} // namespace

QrShareScreen::QrShareScreen(const QUrl &link, const QString &text, bool timeline, QWidget *parent)
    : ViewController(parent)
    , m_link(link)
    , m_text(text)
    , m_timeline(timeline)
    , m_code(QrCode::encode(link.toString(QUrl::FullyEncoded).toUtf8()))
{
    setTitle(timeline ? QStringLiteral("分享到朋友圈") : QStringLiteral("分享给微信好友"));
}

void QrShareScreen::viewDidLoad()
{
    ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSideMargin, 20, kSideMargin, 20);
    layout->setSpacing(12);
    auto *hint = plainLabel(m_timeline ? QStringLiteral("用手机微信扫一扫，分享到朋友圈")
                                       : QStringLiteral("用手机微信扫一扫，分享给好友"),
        Style::kBodyFontSize, this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    layout->addWidget(hint);
    if (const int side = codeSide(m_code); side > 0) {
        auto *code = new QrCodeView(m_code, side, this);
        code->setObjectName(QStringLiteral("qrCode"));
        layout->addWidget(code, 0, Qt::AlignHCenter);
    } else {
        // Too long for a code a camera can read: the link goes by the copy button.
        auto *tooLong
            = plainLabel(QStringLiteral("链接太长，请复制链接"), Style::kBodyFontSize, this);
        tooLong->setObjectName(QStringLiteral("linkTooLongLabel"));
        tooLong->setMinimumHeight(kCodeSide / 2);
        layout->addWidget(tooLong);
    }
    if (!m_text.isEmpty()) {
        auto *text = plainLabel(m_text, Style::kDetailFontSize, this);
        text->setObjectName(QStringLiteral("textLabel"));
        layout->addWidget(text);
    }
    auto *link = plainLabel(m_link.toString(), Style::kSmallFontSize, this);
    link->setObjectName(QStringLiteral("linkLabel"));
    link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(link);
    auto *copy = new QPushButton(QStringLiteral("复制链接"), this);
    copy->setObjectName(QStringLiteral("copyLinkButton"));
    copy->setFixedHeight(40);
    copy->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; }")
            .arg(Style::themeColor().name()));
    connect(copy, &QPushButton::clicked, this, &QrShareScreen::copyLink);
    layout->addWidget(copy);
    layout->addStretch(1);
    // The screen may load while it already shows: children added then stay hidden until shown.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    layout->activate();
}

void QrShareScreen::copyLink()
{
    QGuiApplication::clipboard()->setText(m_link.toString(QUrl::FullyEncoded));
    ProgressHUD::showSuccessWithStatus(QStringLiteral("链接已复制"));
}
