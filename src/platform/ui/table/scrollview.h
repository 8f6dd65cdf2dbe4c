#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <chrono>

class QVariantAnimation;

// A phone-style vertical scroll view over QAbstractScrollArea. The content has its own size and
// insets; the content offset is the content point shown at the viewport's top, so at rest on
// top the offset is -inset.top. Dragging with the mouse and the wheel may go past either end
// (the view then springs back), which is what pull-to-refresh and load-more follow.
//
// Dragging and wheel gestures report willBeginDragging / didEndDragging; every change of the
// offset reports didScroll and contentOffsetChanged(new, old).
class ScrollView : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScrollView)
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(QPointF offset, bool animated = false);
    QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF &inset);
    QSizeF contentSize() const { return m_contentSize; }

    // The offsets of the top and of the end of the content at rest.
    qreal minOffsetY() const;
    qreal maxOffsetY() const;
    qreal boundsHeight() const; // height of the visible area (the viewport)

    bool isDragging() const { return m_dragging || m_wheelActive; }
    // A gesture inside the content took the press over (a long press on a row): the press ends
    // here, and its release is neither a tap nor the end of a drag.
    void cancelTouch();
    bool isAnimating() const;

    bool showsVerticalScrollIndicator() const;
    void setShowsVerticalScrollIndicator(bool shows);

    // Widgets placed in content coordinates (a footer below the content, a header above it);
    // they move with the content. The scroll view takes the widget as a child of its viewport.
    void addContentView(QWidget *view, const QRectF &contentRect);
    void setContentViewGeometry(QWidget *view, const QRectF &contentRect);
    void removeContentView(QWidget *view);

    // Content point -> viewport point.
    QPointF viewportPoint(QPointF contentPoint) const { return contentPoint - m_offset; }

    // How long the wheel must rest before its gesture counts as ended.
    static constexpr std::chrono::milliseconds kWheelRestTime {150};

signals:
    void didScroll();
    void contentOffsetChanged(QPointF now, QPointF before);
    void contentSizeChanged(QSizeF size);
    void contentInsetChanged(QMarginsF inset);
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);

protected:
    void setContentSize(const QSizeF &size);
    // Lays the visible content out for the current offset and viewport size.
    virtual void layoutContent() { }
    // A press and release without a drag, in viewport coordinates.
    virtual void handleTap(QPoint) { }
    virtual void handlePress(QPoint) { }
    virtual void handlePressCancelled() { }
    // A drag that starts sideways: answer true to take it as a swipe instead of a scroll; the
    // swipe then ends with its start and end points (viewport coordinates).
    virtual bool beginSwipe(QPoint) { return false; }
    virtual void endSwipe(QPoint, QPoint) { }

    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyOffset(QPointF offset);
    void layoutContentViews();
    void syncScrollBar();
    void endWheelGesture();
    void springBackIfNeeded();
    void animateTo(qreal y, int durationMs);
    qreal clampY(qreal y) const;
    qreal rubberBand(qreal y) const;
    bool isOutOfRange(qreal y) const;

    QPointF m_offset;
    QMarginsF m_inset;
    QSizeF m_contentSize;
    QHash<QWidget *, QRectF> m_contentViews;
    QVariantAnimation *m_animation = nullptr;

    QPoint m_pressPos;
    qreal m_pressOffsetY = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_swiping = false;
    bool m_wheelActive = false;
    quint64 m_wheelGeneration = 0;
    bool m_syncingScrollBar = false;
};
