/*
 * Implements the overlay that alerts and action sheets share. The constructor marks the widget as
 * an overlay; present() stores the tap callback, fits the overlay to its host, lays out the
 * subclass panel, shows it and adds it to a process-wide list of open overlays. Buttons come from
 * addButton(), whose clicks route to pressButton(). That function answers once: it hides, unlists
 * and schedules deletion of the overlay before calling the callback. The host's resize events,
 * watched in eventFilter(), keep the overlay covering it.
 */
#include "platform/ui/buttonoverlay.h"

#include "platform/ui/phonewindow.h"
#include "platform/ui/style.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr qreal kPanelRadius = 13;

// Open overlays, oldest first; an entry becomes null when its overlay is destroyed without being
// answered.
QList<QPointer<ButtonOverlay>> &openOverlays()
{
    static QList<QPointer<ButtonOverlay>> overlays;
    return overlays;
}

// A flat button in the system blue, darker while pressed, with hairlines on some edges.
class OverlayButton final : public QPushButton
{
public:
    OverlayButton(
        const QString &text, const QFont &font, int height, Qt::Edges hairlines, QWidget *parent)
        : QPushButton(text, parent)
        , m_hairlines(hairlines)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(font);
        setFixedHeight(height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // While pressed, a light black wash covers the whole button.
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 25));
        const QColor line(0, 0, 0, 60);
        // Only the top and left edges are drawn; other edge flags in m_hairlines have no effect.
        if (m_hairlines & Qt::TopEdge)
            p.fillRect(QRectF(0, 0, width(), 0.5), line);
        if (m_hairlines & Qt::LeftEdge)
            p.fillRect(QRectF(0, 0, 0.5, height()), line);
        p.setPen(Style::systemBlue());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    Qt::Edges m_hairlines;
};
} // namespace

ButtonOverlay::ButtonOverlay(QWidget *host, const QStringList &buttonTitles)
    : QWidget(host)
    , m_buttons(buttonTitles)
{
    PhoneWindow::markAsOverlay(this);
}

void ButtonOverlay::present(QWidget *host, QObject *context, Callback onTap)
{
    m_context = context;
    // The flag tells a context that was destroyed apart from none given, which the QPointer alone
    // cannot.
    m_hasContext = context != nullptr;
    m_onTap = std::move(onTap);
    if (host) {
        setGeometry(host->rect());
        // The filter follows the host's later resizes.
        host->installEventFilter(this);
    } else {
        resize(Style::kScreenWidth, Style::kScreenHeight);
    }
    layoutPanel();
    show();
    raise();
    // Listed only once shown, so newestOpen() finds it from now on.
    openOverlays() << this;
}

ButtonOverlay *ButtonOverlay::newestOpen(const QMetaObject &type)
{
    auto &overlays = openOverlays();
    // Entries for overlays already destroyed are dropped before searching.
    overlays.removeAll(QPointer<ButtonOverlay>());
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        // Matches the exact class through its meta-object, so a subclass of the asked type is not
        // returned; answered overlays are skipped.
        if ((*it)->metaObject() == &type && !(*it)->m_answered)
            return it->data();
    }
    return nullptr;
}

QAbstractButton *ButtonOverlay::button(int index) const
{
    // value() gives nullptr for an index with no button.
    return m_buttonWidgets.value(index);
}

void ButtonOverlay::pressButton(int index)
{
    // A second press, such as a click arriving after the overlay was answered, is ignored.
    if (m_answered || index < 0 || index >= m_buttons.size())
        return;
    m_answered = true;
    // The overlay is hidden, unlisted and scheduled for deletion before the callback runs, so a
    // callback that opens another overlay no longer finds this one as the newest open.
    hide();
    openOverlays().removeAll(QPointer<ButtonOverlay>(this));
    deleteLater();
    // Moving the callback out clears the member, so it is released even when the context is gone
    // and onTap is not called.
    auto onTap = std::move(m_onTap);
    m_onTap = nullptr;
    if (onTap && (!m_hasContext || m_context))
        onTap(index);
}

QAbstractButton *ButtonOverlay::addButton(
    const QString &objectName, const QFont &font, int height, Qt::Edges hairlines, QWidget *parent)
{
    // The index is the count of buttons made so far, so buttons must be added in the order of the
    // titles; an index past the list reads an empty title.
    const int index = int(m_buttonWidgets.size());
    auto *b = new OverlayButton(m_buttons.value(index), font, height, hairlines, parent);
    b->setObjectName(objectName);
    connect(b, &QPushButton::clicked, this, [this, index] { pressButton(index); });
    m_buttonWidgets << b;
    return b;
}

void ButtonOverlay::drawPanel(QPainter &painter, const QRect &rect, const QColor &color)
{
    painter.setBrush(color);
    painter.drawRoundedRect(rect, kPanelRadius, kPanelRadius);
}

bool ButtonOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Only the host's resizes matter; returning false leaves the event to the host as well.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    return false;
}

void ButtonOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Style::dimmingColor());
    p.setPen(Qt::NoPen);
    paintPanels(p);
}
