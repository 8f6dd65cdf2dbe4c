#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class ScrollView;

// Pull-to-refresh: a header above the content of a scroll view that stretches a slime drop as
// the user pulls (drag or wheel) past the top. Released past the trigger distance, the header
// stays open (the top inset grows by its height), spins, and reports refreshStarted(); the owner
// calls endRefreshing() when the load is done.
class RefreshControl final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RefreshControl)
public:
    static constexpr qreal kHeight = 50; // open while refreshing
    static constexpr qreal kTriggerDistance = 60; // pull past the top that starts a refresh

    // Places itself in `scrollView` above its content and follows its scrolling.
    explicit RefreshControl(ScrollView *scrollView);
    ~RefreshControl() override;

    bool isRefreshing() const { return m_refreshing; }
    // Opens the header and spins without reporting refreshStarted (the caller starts the load).
    void beginRefreshing();
    void endRefreshing();

    // The scroll view's own top inset, under which the header sits and to which it returns.
    qreal topInset() const { return m_topInset; }
    void setTopInset(qreal inset);
    // When set, the drop vanishes as soon as the user pulls back up without releasing.
    bool vanishesWhenGoingBack() const { return m_vanishWhenGoingBack; }
    void setVanishesWhenGoingBack(bool vanish) { m_vanishWhenGoingBack = vanish; }

    // The drop's look.
    void setBodyColor(const QColor &color)
    {
        m_bodyColor = color;
        update();
    }
    void setSkinColor(const QColor &color)
    {
        m_skinColor = color;
        update();
    }
    void setLineWidth(qreal width)
    {
        m_lineWidth = width;
        update();
    }
    void setShadowBlur(qreal blur)
    {
        m_shadowBlur = blur;
        update();
    }
    void setShadowColor(const QColor &color)
    {
        m_shadowColor = color;
        update();
    }

    // How far the content is pulled below its resting top now (0 when not pulled).
    qreal pullDistance() const;

signals:
    void refreshStarted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void setInsetTop(qreal top);
    void relayout();

    QPointer<ScrollView> m_scrollView;
    QVariantAnimation *m_insetAnimation = nullptr;
    QVariantAnimation *m_spinner = nullptr;
    qreal m_topInset = 0;
    qreal m_maxPullThisDrag = 0;
    bool m_refreshing = false;
    bool m_vanishWhenGoingBack = false;
    bool m_vanished = false;

    QColor m_bodyColor = Qt::lightGray;
    QColor m_skinColor = Qt::white;
    qreal m_lineWidth = 1;
    qreal m_shadowBlur = 3;
    QColor m_shadowColor = Qt::lightGray;
};
