#include "platform/ui/alertview.h"

#include "platform/ui/phonewindow.h"
#include "platform/ui/style.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;

QList<QPointer<AlertView>> &openAlerts()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

// A flat alert button with a hairline above it.
class AlertButton final : public QPushButton
{
public:
    AlertButton(const QString &text, bool bold, bool leftLine, QWidget *parent)
        : QPushButton(text, parent)
        , m_leftLine(leftLine)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Style::font(Style::kAlertTitleFontSize, bold));
        setFixedHeight(kButtonHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 25));
        p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 60));
        if (m_leftLine)
            p.fillRect(QRectF(0, 0, 0.5, height()), QColor(0, 0, 0, 60));
        p.setPen(Style::systemBlue());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_leftLine;
};
} // namespace

AlertView::AlertView(QWidget *host, const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles)
    : QWidget(host)
    , m_title(title)
    , m_message(message)
    , m_hasCancel(!cancelTitle.isEmpty())
{
    setObjectName(u"alertView"_s);
    if (m_hasCancel)
        m_buttons << cancelTitle;
    m_buttons << otherTitles;
    PhoneWindow::markAsOverlay(this);
    build();
}

AlertView *AlertView::showAlert(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, QObject *context, Callback onTap)
{
    QWidget *host = PhoneWindow::overlayHost();
    auto *alert = new AlertView(host, title, message, cancelTitle, otherTitles);
    alert->m_context = context;
    alert->m_hasContext = context != nullptr;
    alert->m_onTap = std::move(onTap);
    if (host) {
        alert->setGeometry(host->rect());
        host->installEventFilter(alert);
    } else {
        alert->resize(Style::kScreenWidth, Style::kScreenHeight);
    }
    alert->layoutBox();
    alert->show();
    alert->raise();
    openAlerts() << alert;
    return alert;
}

AlertView *AlertView::current()
{
    auto &alerts = openAlerts();
    alerts.removeAll(QPointer<AlertView>());
    for (auto it = alerts.crbegin(); it != alerts.crend(); ++it) {
        if (!(*it)->m_answered)
            return it->data();
    }
    return nullptr;
}

QAbstractButton *AlertView::button(int index) const
{
    return m_buttonWidgets.value(index);
}

void AlertView::pressButton(int index)
{
    if (m_answered || index < 0 || index >= m_buttons.size())
        return;
    m_answered = true;
    hide();
    openAlerts().removeAll(QPointer<AlertView>(this));
    deleteLater();
    auto onTap = std::move(m_onTap);
    m_onTap = nullptr;
    if (onTap && (!m_hasContext || m_context))
        onTap(index);
}

void AlertView::build()
{
    m_box = new QWidget(this);
    m_box->setObjectName(u"alertBox"_s);
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(16, 20, 16, 20);
    texts->setSpacing(4);
    if (!m_title.isEmpty()) {
        auto *title = new QLabel(m_title, m_box);
        title->setObjectName(u"alertTitle"_s);
        title->setTextFormat(Qt::PlainText); // titles and messages may come from a server
        title->setFont(Style::font(Style::kAlertTitleFontSize, true));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        texts->addWidget(title);
    }
    if (!m_message.isEmpty()) {
        auto *message = new QLabel(m_message, m_box);
        message->setObjectName(u"alertMessage"_s);
        message->setTextFormat(Qt::PlainText);
        message->setFont(Style::font(Style::kAlertMessageFontSize));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        texts->addWidget(message);
    }
    layout->addLayout(texts);

    // Two buttons sit side by side, more stack up (the cancel one first either way).
    QBoxLayout *buttons
        = m_buttons.size() == 2 ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(0);
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto *b = new AlertButton(
            m_buttons.at(i), m_hasCancel && i == 0, m_buttons.size() == 2 && i == 1, m_box);
        b->setObjectName(u"alertButton%1"_s.arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        buttons->addWidget(b);
        m_buttonWidgets << b;
    }
    layout->addLayout(buttons);
}

void AlertView::layoutBox()
{
    const int h = m_box->layout()->heightForWidth(kBoxWidth) > 0
        ? m_box->layout()->heightForWidth(kBoxWidth)
        : m_box->sizeHint().height();
    m_box->setGeometry((width() - kBoxWidth) / 2, (height() - h) / 2, kBoxWidth, h);
}

bool AlertView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutBox();
    }
    return false;
}

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Style::dimmingColor());
    p.setPen(Qt::NoPen);
    p.setBrush(Style::alertBackgroundColor());
    p.drawRoundedRect(m_box->geometry(), 13, 13);
}
