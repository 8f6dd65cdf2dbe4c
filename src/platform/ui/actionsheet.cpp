#include "platform/ui/actionsheet.h"

#include "platform/ui/phonewindow.h"
#include "platform/ui/style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kSideMargin = 8;
constexpr int kButtonHeight = 57;
constexpr int kGap = 8;
constexpr int kButtonFontSize = 20;

QStringList sheetButtons(const QString &cancelTitle, const QStringList &otherTitles)
{
    QStringList buttons = otherTitles;
    if (!cancelTitle.isEmpty())
        buttons << cancelTitle;
    return buttons;
}
} // namespace

ActionSheet::ActionSheet(
    QWidget *host, const QString &title, const QString &cancelTitle, const QStringList &otherTitles)
    : ButtonOverlay(host, sheetButtons(cancelTitle, otherTitles))
    , m_title(title)
    , m_hasCancel(!cancelTitle.isEmpty())
{
    setObjectName(u"actionSheet"_s);
    build();
}

ActionSheet *ActionSheet::showInView(QWidget *view, const QString &title,
    const QString &cancelTitle, const QStringList &otherTitles, QObject *context, Callback onTap)
{
    QWidget *host = view ? view->window() : PhoneWindow::overlayHost();
    auto *sheet = new ActionSheet(host, title, cancelTitle, otherTitles);
    sheet->present(host, context, std::move(onTap));
    return sheet;
}

ActionSheet *ActionSheet::current()
{
    return static_cast<ActionSheet *>(newestOpen(staticMetaObject));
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
    const int others = int(buttonTitles().size()) - (m_hasCancel ? 1 : 0);
    for (int i = 0; i < others; ++i) {
        const Qt::Edges line = i > 0 || !m_title.isEmpty() ? Qt::TopEdge : Qt::Edges();
        layout->addWidget(addButton(u"sheetButton%1"_s.arg(i), Style::font(kButtonFontSize, false),
            kButtonHeight, line, m_group));
    }
    if (m_hasCancel) {
        m_cancel = addButton(u"sheetButton%1"_s.arg(others), Style::font(kButtonFontSize, true),
            kButtonHeight, Qt::Edges(), this);
    }
}

void ActionSheet::layoutPanel()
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

void ActionSheet::paintPanels(QPainter &painter)
{
    if (m_group->isVisible())
        drawPanel(painter, m_group->geometry(), Style::alertBackgroundColor());
    if (m_cancel)
        drawPanel(painter, m_cancel->geometry(), Qt::white);
}
