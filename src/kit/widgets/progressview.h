#pragma once

#include <QColor>
#include <QWidget>

// The small ring that shows a download's progress: a full ring and, over it, an arc from
// twelve o'clock (shifted by `progressOffset` of a turn) clockwise for the fraction done. The
// fraction is kept within 0.025 and 1, so a short arc always shows. Once it passes 0.999 the
// ring removes itself 0.2 s later (on the app's Clock) when `disMissWhenCompleted` is on.
class ProgressView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressView)
public:
    static constexpr double kMinProgress = 0.025;
    static constexpr int kSide = 40;

    explicit ProgressView(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);

    bool disMissWhenCompleted() const { return m_disMissWhenCompleted; }
    void setDisMissWhenCompleted(bool on) { m_disMissWhenCompleted = on; }
    Qt::PenCapStyle lineCapStyle() const { return m_lineCapStyle; }
    void setLineCapStyle(Qt::PenCapStyle cap);
    QColor linkBackgroundColor() const { return m_linkBackgroundColor; }
    void setLinkBackgroundColor(const QColor &color);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    double linkWidth() const { return m_linkWidth; }
    void setLinkWidth(double width);
    double progressOffset() const { return m_progressOffset; }
    void setProgressOffset(double offset);

    // Draws the ring into `painter` over `bounds`, as paintEvent does.
    void drawRing(QPainter &painter, const QRectF &bounds) const;

signals:
    // Emitted just before the ring takes itself away.
    void removed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_disMissWhenCompleted = true;
    bool m_removing = false;
    Qt::PenCapStyle m_lineCapStyle = Qt::RoundCap;
    QColor m_linkBackgroundColor = QColor(0, 0, 0, 128);
    QColor m_linkColor = Qt::white;
    double m_linkWidth = 3;
    double m_progressOffset = -0.0125;
    double m_progress = kMinProgress;
};
