#pragma once

#include "kit/widgets/columnview/swcolumnview.h"

#include <QList>
#include <QObject>
#include <QVariant>

class SWPagingViewCell;

// One page of an SWPagingDataSource: the class name of its content view (registered with
// SWPagingContentRegistry), its content and an extra value.
struct SWPCellObj
{
    QString identifier;
    QVariant content;
    QVariant ext;
};

// A ready data source for paging views, driven by cell objects. A page's cell is dequeued by
// the cell object's identifier; a new one wraps a new content view of the registered class of
// that name. Subclasses may dress cells in onCreate() and onConfig().
class SWPagingDataSource : public QObject, public SWColumnViewDataSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SWPagingDataSource)
public:
    explicit SWPagingDataSource(QObject *parent = nullptr);

    QList<SWPCellObj> objs() const { return m_objs; }
    void setObjs(const QList<SWPCellObj> &objs) { m_objs = objs; }

    int columnViewNumberOfColumns(SWColumnView *view) override;
    SWColumnViewCell *columnViewCellForColumnIndex(SWColumnView *view, int index) override;
    void columnViewConfigColumn(SWColumnView *view, SWColumnViewCell *cell) override;

protected:
    virtual void onCreate(SWPagingViewCell *, int) { }
    virtual void onConfig(SWPagingViewCell *, int) { }

private:
    QList<SWPCellObj> m_objs;
};
