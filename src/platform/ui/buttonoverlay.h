#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPainter;

// What alerts and action sheets share: a dimming layer over the whole window that follows the
// window's size, a list of buttons, and the tapped button's index reported exactly once, after
// the overlay closed. It never blocks the event loop. Subclasses build their panel in their
// constructor, place it in layoutPanel() and paint it in paintPanels().
class ButtonOverlay : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ButtonOverlay)
public:
    using Callback = std::function<void(int buttonIndex)>;

    QStringList buttonTitles() const { return m_buttons; }
    QAbstractButton *button(int index) const;
    // What a tap on the button does; an out-of-range index does nothing.
    void pressButton(int index);

protected:
    ButtonOverlay(QWidget *host, const QStringList &buttonTitles);

    // Covers `host` (a phone-sized area without one), lays the panel out and shows on top.
    // `onTap` is dropped when `context` is gone by the tap.
    void present(QWidget *host, QObject *context, Callback onTap);
    // The newest overlay of exactly this class that is open and not answered, else nullptr.
    static ButtonOverlay *newestOpen(const QMetaObject &type);

    // Makes the flat button for the next title (in the order of buttonTitles()); a tap on it
    // presses that index. `hairlines` are the edges that get a thin separator line.
    QAbstractButton *addButton(const QString &objectName, const QFont &font, int height,
        Qt::Edges hairlines, QWidget *parent);

    // Places the panel for the overlay's current size.
    virtual void layoutPanel() = 0;
    // Paints the panel backgrounds on the dimming (antialiased, no pen).
    virtual void paintPanels(QPainter &painter) = 0;
    static void drawPanel(QPainter &painter, const QRect &rect, const QColor &color);

    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_buttons;
    QList<QAbstractButton *> m_buttonWidgets;
    bool m_answered = false;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    Callback m_onTap;
};
