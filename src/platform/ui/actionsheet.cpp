#include "platform/ui/actionsheet.h"

#include "platform/ui/phonewindow.h"
#include "platform/ui/style.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kSideMargin = 8;
constexpr int kButtonHeight = 57;
constexpr int kGap = 8;

QList<QPointer<ActionSheet>> &openSheets()
{
    static QList<QPointer<ActionSheet>> sheets;
    return sheets;
}

class SheetButton final : public QPushButton
{
public:
    SheetButton(const QString &text, bool bold, bool separator, QWidget *parent)
        : QPushButton(text, parent)
        , m_separator(separator)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Style::font(20, bold));
        setFixedHeight(kButtonHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 25));
        if (m_separator)
            p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 60));
        p.setPen(Style::systemBlue());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_separator;
};
} // namespace

ActionSheet::ActionSheet(
    QWidget *host, const QString &title, const QString &cancelTitle, const QStringList &otherTitles)
    : QWidget(host)
    , m_title(title)
    , m_buttons(otherTitles)
    , m_hasCancel(!cancelTitle.isEmpty())
{
    setObjectName(u"actionSheet"_s);
    if (m_hasCancel)
        m_buttons << cancelTitle;
    PhoneWindow::markAsOverlay(this);
    build();
}

ActionSheet *ActionSheet::showInView(QWidget *view, const QString &title,
    const QString &cancelTitle, const QStringList &otherTitles, QObject *context, Callback onTap)
{
    QWidget *host = view ? view->window() : PhoneWindow::overlayHost();
    auto *sheet = new ActionSheet(host, title, cancelTitle, otherTitles);
    sheet->m_context = context;
    sheet->m_hasContext = context != nullptr;
    sheet->m_onTap = std::move(onTap);
    if (host) {
        sheet->setGeometry(host->rect());
        host->installEventFilter(sheet);
    } else {
        sheet->resize(Style::kScreenWidth, Style::kScreenHeight);
    }
    sheet->layoutSheet();
    sheet->show();
    sheet->raise();
    openSheets() << sheet;
    return sheet;
}

ActionSheet *ActionSheet::current()
{
    auto &sheets = openSheets();
    sheets.removeAll(QPointer<ActionSheet>());
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
        if (!(*it)->m_answered)
            return it->data();
    }
    return nullptr;
}

QAbstractButton *ActionSheet::button(int index) const
{
    return m_buttonWidgets.value(index);
}

void ActionSheet::pressButton(int index)
{
    if (m_answered || index < 0 || index >= m_buttons.size())
        return;
    m_answered = true;
    hide();
    openSheets().removeAll(QPointer<ActionSheet>(this));
    deleteLater();
    auto onTap = std::move(m_onTap);
    m_onTap = nullptr;
    if (onTap && (!m_hasContext || m_context))
        onTap(index);
}

void ActionSheet::build()
{
    m_group = new QWidget(this);
    auto *layout = new QVBoxLayout(m_group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!m_title.isEmpty()) {
        auto *title = new QLabel(m_title, m_group);
        title->setObjectName(u"sheetTitle"_s);
        title->setTextFormat(Qt::PlainText);
        title->setFont(Style::font(Style::kAlertMessageFontSize, true));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setContentsMargins(16, 14, 16, 14);
        QPalette p = title->palette();
        p.setColor(QPalette::WindowText, Style::secondaryTextColor());
        title->setPalette(p);
        layout->addWidget(title);
    }
    const int others = int(m_buttons.size()) - (m_hasCancel ? 1 : 0);
    for (int i = 0; i < others; ++i) {
        auto *b = new SheetButton(m_buttons.at(i), false, i > 0 || !m_title.isEmpty(), m_group);
        b->setObjectName(u"sheetButton%1"_s.arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        layout->addWidget(b);
        m_buttonWidgets << b;
    }
    if (m_hasCancel) {
        auto *b = new SheetButton(m_buttons.last(), true, false, this);
        b->setObjectName(u"sheetButton%1"_s.arg(others));
        connect(b, &QPushButton::clicked, this, [this, others] { pressButton(others); });
        m_cancel = b;
        m_buttonWidgets << b;
    }
}

void ActionSheet::layoutSheet()
{
    const int w = width() - 2 * kSideMargin;
    int bottom = height() - kGap;
    if (m_cancel) {
        m_cancel->setGeometry(kSideMargin, bottom - kButtonHeight, w, kButtonHeight);
        bottom -= kButtonHeight + kGap;
    }
    const int h = m_group->sizeHint().height();
    m_group->setGeometry(kSideMargin, bottom - h, w, h);
    m_group->setVisible(m_group->layout()->count() > 0);
}

bool ActionSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutSheet();
    }
    return false;
}

void ActionSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Style::dimmingColor());
    p.setPen(Qt::NoPen);
    p.setBrush(Style::alertBackgroundColor());
    if (m_group->isVisible())
        p.drawRoundedRect(m_group->geometry(), 13, 13);
    p.setBrush(Qt::white);
    if (m_cancel)
        p.drawRoundedRect(m_cancel->geometry(), 13, 13);
}
