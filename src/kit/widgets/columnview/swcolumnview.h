#pragma once

#include "kit/list/weakdelegate.h"
#include "kit/widgets/columnview/swcolumnviewcell.h"
#include "platform/ui/table/reusepool.h"

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class SWColumnView;
class QVariantAnimation;

// What an SWColumnView shows. Widths default to the view's width.
class SWColumnViewDataSource
{
public:
    virtual ~SWColumnViewDataSource() = default;
    virtual int columnViewNumberOfColumns(SWColumnView *view) = 0;
    // A cell for the column: dequeued from the view, or new (the view takes it).
    virtual SWColumnViewCell *columnViewCellForColumnIndex(SWColumnView *view, int index) = 0;
    // A width below 0 means "the view's width".
    virtual double columnViewWidthForColumnAtIndex(SWColumnView *, int) { return -1; }
    virtual void columnViewConfigColumn(SWColumnView *, SWColumnViewCell *) { }
};

// What an SWColumnView reports: columns loaded and unloaded, taps, and its scrolling.
class SWColumnViewDelegate
{
public:
    virtual ~SWColumnViewDelegate() = default;
    virtual void columnViewDidSelectIndex(SWColumnView *, int) { }
    virtual void columnViewWillLoadIndex(SWColumnView *, int) { }
    virtual void columnViewDidLoadIndex(SWColumnView *, int) { }
    virtual void columnViewWillUnLoadIndex(SWColumnView *, int) { }
    virtual void columnViewDidUnLoadIndex(SWColumnView *, int) { }
    virtual void scrollViewDidScroll(SWColumnView *) { }
    virtual void scrollViewDidEndDragging(SWColumnView *, bool /*willDecelerate*/) { }
    virtual void scrollViewDidEndDecelerating(SWColumnView *) { }
};

// A horizontal counterpart of a table: columns side by side, of which only those that meet
// the visible area are created; a column that scrolls out is recycled by its reuse identifier.
// It scrolls horizontally by dragging and the wheel, optionally by whole pages.
//
// Data source and delegate are QObjects that implement the interfaces above; the view holds
// them weakly.
class SWColumnView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SWColumnView)
public:
    explicit SWColumnView(QWidget *parent = nullptr);
    ~SWColumnView() override;

    template<class D> void setDataSource(D *dataSource) { m_dataSource.set(dataSource); }
    template<class D> void setDelegate(D *delegate) { m_delegate.set(delegate); }
    SWColumnViewDataSource *dataSource() const { return m_dataSource.get(); }
    SWColumnViewDelegate *delegate() const { return m_delegate.get(); }

    // Asks the data source again for the columns and their widths; every loaded column is
    // unloaded, then the visible ones are loaded anew.
    void reloadData();
    SWColumnViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    SWColumnViewCell *cellAtIndex(int index) const;
    QList<SWColumnViewCell *> visibleCells() const { return m_visibleCells; }
    QList<int> indexsForVisibleRows() const;
    int columnCount() const { return m_cellCount; }
    // Cells created so far, loaded or idle (benchmarks check the reuse).
    int createdCellCount() const { return m_createdCells; }

    void scrollToColumn(int index, bool animate);
    void scrollToStart(bool animate);
    void scrollToEnd(bool animate);
    // Removing a column reloads everything.
    void removeColumn(int index, bool animate);
    virtual double widthForColumnAtIndex(int index);

    // The scrolling: offset of the content's origin at the view's left and top edges.
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(QPointF offset, bool animated = false);
    QSizeF contentSize() const { return m_contentSize; }
    QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF &inset);
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool isDragging() const { return m_dragging; }

signals:
    void didScroll();

protected:
    // Lays the loaded columns out for the current offset (only while the view shows).
    virtual void layoutVisibleColumns();
    // The x range in which columns stay loaded.
    virtual void loadRange(double &left, double &right) const;
    // A scroll came to rest: after a drag without deceleration, or after the settling.
    virtual void didStopScrolling() { }
    // The loaded column under a point of the view, nullptr when none.
    virtual SWColumnViewCell *cellAtPoint(QPointF point) const;

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void loadColumn(int index, bool atEnd);
    void recycle(SWColumnViewCell *cell);
    void placeCell(SWColumnViewCell *cell);
    void applyOffset(QPointF offset);
    void settle(double movedBack);
    void settleAt(QPointF to);
    double clampX(double x) const;
    double columnX(int index) const;

    WeakDelegate<SWColumnViewDataSource> m_dataSource;
    WeakDelegate<SWColumnViewDelegate> m_delegate;
    ReusePool<SWColumnViewCell> m_reusableCells;
    QList<SWColumnViewCell *> m_visibleCells; // left to right
    QList<double> m_cellsWidth;
    QList<double> m_cellsX; // running total before each column
    double m_cellsHeight = 0;
    double m_cellsWidthCount = 0;
    int m_cellCount = 0;
    bool m_dataLoaded = false;
    int m_createdCells = 0;

    QPointF m_offset;
    QSizeF m_contentSize;
    QMarginsF m_inset;
    bool m_paging = false;
    QPointer<QVariantAnimation> m_animation;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_pressOffsetX = 0;
    qint64 m_wheelGeneration = 0;
    int m_wheelDelta = 0;
};
