#include "platform/ui/alertview.h"

#include "platform/ui/phonewindow.h"
#include "platform/ui/style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;
constexpr int kFieldHeight = 30;

QStringList alertButtons(const QString &cancelTitle, const QStringList &otherTitles)
{
    QStringList buttons;
    if (!cancelTitle.isEmpty())
        buttons << cancelTitle;
    return buttons << otherTitles;
}
} // namespace

AlertView::AlertView(QWidget *host, const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, const TextFields *fields)
    : ButtonOverlay(host, alertButtons(cancelTitle, otherTitles))
    , m_title(title)
    , m_message(message)
    , m_hasCancel(!cancelTitle.isEmpty())
{
    setObjectName(u"alertView"_s);
    build(fields);
}

AlertView *AlertView::showAlert(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, QObject *context, Callback onTap)
{
    QWidget *host = PhoneWindow::overlayHost();
    auto *alert = new AlertView(host, title, message, cancelTitle, otherTitles);
    alert->present(host, context, std::move(onTap));
    return alert;
}

AlertView *AlertView::showLoginAndPasswordAlert(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, const TextFields &fields,
    QObject *context, FieldsCallback onTap)
{
    QWidget *host = PhoneWindow::overlayHost();
    auto *alert = new AlertView(host, title, message, cancelTitle, otherTitles, &fields);
    const QPointer<AlertView> self(alert);
    // The alert is still alive while its callback runs (it goes once the event loop turns).
    alert->present(host, context, [self, onTap = std::move(onTap)](int index) {
        if (onTap && self)
            onTap(index, self->m_fields.at(0)->text(), self->m_fields.at(1)->text());
    });
    alert->m_fields.at(0)->setFocus(Qt::OtherFocusReason);
    return alert;
}

QLineEdit *AlertView::textFieldAtIndex(int index) const
{
    return m_fields.value(index);
}

AlertView *AlertView::current()
{
    return static_cast<AlertView *>(newestOpen(staticMetaObject));
}

void AlertView::build(const TextFields *fields)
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
    if (fields) {
        const auto field = [this](const QString &placeholder, const QString &name) {
            auto *edit = new QLineEdit(m_box);
            edit->setObjectName(name);
            edit->setPlaceholderText(placeholder);
            edit->setFont(Style::font(Style::kAlertMessageFontSize));
            edit->setFixedHeight(kFieldHeight);
            m_fields << edit;
            return edit;
        };
        texts->addSpacing(8);
        texts->addWidget(field(fields->loginPlaceholder, u"alertLoginField"_s));
        QLineEdit *password = field(fields->passwordPlaceholder, u"alertPasswordField"_s);
        password->setEchoMode(fields->passwordInClear ? QLineEdit::Normal : QLineEdit::Password);
        texts->addWidget(password);
    }
    layout->addLayout(texts);

    // Two buttons sit side by side, more stack up (the cancel one first either way).
    const int count = int(buttonTitles().size());
    QBoxLayout *buttons = count == 2 ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        const Qt::Edges lines = count == 2 && i == 1 ? Qt::TopEdge | Qt::LeftEdge : Qt::TopEdge;
        buttons->addWidget(addButton(u"alertButton%1"_s.arg(i),
            Style::font(Style::kAlertTitleFontSize, m_hasCancel && i == 0), kButtonHeight, lines,
            m_box));
    }
    layout->addLayout(buttons);
}

void AlertView::layoutPanel()
{
    const int h = m_box->layout()->heightForWidth(kBoxWidth) > 0
        ? m_box->layout()->heightForWidth(kBoxWidth)
        : m_box->sizeHint().height();
    m_box->setGeometry((width() - kBoxWidth) / 2, (height() - h) / 2, kBoxWidth, h);
}

void AlertView::paintPanels(QPainter &painter)
{
    drawPanel(painter, m_box->geometry(), Style::alertBackgroundColor());
}
