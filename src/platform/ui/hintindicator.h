#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

// A hint attached to one view: a dark box with a spinner and a text (busy mode) or a text alone
// (text mode), centred on the view and moved by a vertical offset. It covers the view and
// takes its touches unless told to let them pass. Hidden hints remove themselves.
class HintIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HintIndicator)
public:
    enum class Mode { Busy, Text };

    // Adds a hint to `view` and shows it; the view owns it.
    static HintIndicator *showOnView(QWidget *view, const QString &text, Mode mode = Mode::Busy);
    // The hints on `view`, the newest last (tests and screens).
    static QList<HintIndicator *> hintsOnView(QWidget *view);
    // Dismisses every hint on `view`; answers whether there was one.
    static bool dismissAllOnView(QWidget *view);

    QString text() const { return m_text; }
    void setText(const QString &text);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Vertical offset of the box from the middle of the view (down is positive).
    void setYOffset(int offset);
    void setMargin(int margin);
    void setTouchesPassThrough(bool pass);

    // Hides and removes the hint; dismissAfter() does it later, on the app's Clock.
    void dismiss();
    void dismissAfter(std::chrono::milliseconds delay);
    bool isDismissed() const { return m_dismissed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HintIndicator(QWidget *view);
    QRect boxRect() const;
    QRect textBounds() const;

    QString m_text;
    Mode m_mode = Mode::Busy;
    int m_yOffset = 0;
    int m_margin = 20;
    bool m_dismissed = false;
    int m_angle = 0;
    QVariantAnimation m_spin;
};
