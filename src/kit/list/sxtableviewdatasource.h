#pragma once

#include "kit/list/sxcellobj.h"
#include "kit/list/sxtableview.h"
#include "kit/list/weakdelegate.h"
#include "platform/ui/table/tableview.h"

#include <QObject>
#include <QPointer>

// Receives the actions that the cells of a data source report.
class SXTableViewDataSourceDelegate
{
public:
    virtual ~SXTableViewDataSourceDelegate() = default;
    virtual void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs)
    {
        Q_UNUSED(table);
        Q_UNUSED(cell);
        Q_UNUSED(action);
        Q_UNUSED(objs);
    }
};

// Serves a table from sections of cell objects: makes or reuses the row's cell by identifier,
// fills it, and answers row heights from the cell class without building a cell.
class SXTableViewDataSource : public QObject,
                              public TableViewDataSource,
                              public SXTableViewCellDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXTableViewDataSource)
public:
    // Becomes the table's data source; keeps the table weakly.
    explicit SXTableViewDataSource(SXTableView *table, QObject *parent = nullptr);
    ~SXTableViewDataSource() override;

    SXTableView *tableView() const { return m_table; }
    SXCellSections objs() const { return m_objs; }
    void setObjs(const SXCellSections &objs) { m_objs = objs; }
    // Adds sections after the others, without copying them.
    void appendObjs(const SXCellSections &more) { m_objs.append(more); }
    int sectionCount() const { return int(m_objs.size()); }

    template<class D> void setDelegate(D *delegate) { m_delegate.set(delegate); }
    void clearDelegate() { m_delegate.clear(); }

    // The row's cell object, or nullptr outside the sections.
    const SXCellObj *objectAtIndexPath(const IndexPath &path) const;
    qreal heightForCellAtIndexPath(const IndexPath &path) const;
    // The ext given to cells and to the height question; nothing in the kit.
    virtual QVariant extForCellAtIndexPath(const IndexPath &path) const;

    // TableViewDataSource
    int numberOfSections(TableView *) override { return int(m_objs.size()); }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override;

    // SXTableViewCellDelegate: passed on to the delegate.
    void sxCell(SXTableViewCell *cell, const QByteArray &action, const QVariantList &objs) override;

protected:
    // Once per newly made cell: the kit shows the bottom line 8 points in from both sides.
    virtual void onCreateCell(SXTableView *table, SXTableViewCell *cell, const IndexPath &path);
    // Every time a cell is about to show a row: the kit makes itself the cell's delegate.
    virtual void onConfigCell(SXTableView *table, SXTableViewCell *cell, const IndexPath &path);

private:
    QPointer<SXTableView> m_table;
    SXCellSections m_objs;
    WeakDelegate<SXTableViewDataSourceDelegate> m_delegate;
};
