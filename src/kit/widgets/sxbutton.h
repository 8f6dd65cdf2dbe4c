#pragma once

#include <QAbstractButton>

#include <functional>

class BarButtonItem;

// The white-titled navigation-bar button (the close button of modally presented screens).
// Its title is drawn at alpha 1.0 when enabled and 0.8 when disabled.
class SXButton : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXButton)
public:
    explicit SXButton(QWidget *parent = nullptr);

    // Title colour for the normal state (white) and while pressed (0xC0E1F2).
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    QColor highlightedTitleColor() const { return m_highlightedTitleColor; }
    // The alpha the title is drawn with now.
    qreal titleAlpha() const { return isEnabled() ? 1.0 : 0.8; }

    // A 49 x 40 button with `title`, widened to fit the title plus 10 points; `action` runs on
    // a click while `context` lives (no action when either is missing).
    static SXButton *barItemViewTitle(
        const QString &title, QObject *context, std::function<void()> action);
    // A bar button item whose custom view is that button.
    static BarButtonItem *barItemTitle(
        const QString &title, QObject *context, std::function<void()> action);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor m_titleColor = Qt::white;
    QColor m_highlightedTitleColor {0xc0, 0xe1, 0xf2};
};
