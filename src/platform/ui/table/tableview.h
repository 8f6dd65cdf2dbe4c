#pragma once

#include "platform/ui/table/indexpath.h"
#include "platform/ui/table/scrollview.h"
#include "platform/ui/table/sectionindex.h"
#include "platform/ui/table/tableviewcell.h"
#include "platform/ui/table/visiblecells.h"

#include <QList>
#include <QPointer>

#include <map>
#include <optional>
#include <vector>

class QPushButton;
class TableView;

// How a row can be edited, and how removed rows leave the table.
enum class TableViewEditingStyle { None, Delete, Insert };
enum class TableViewRowAnimation { None, Fade };

// What a table shows. The table asks only for what it needs: counts and titles when it reloads,
// a cell when a row comes on screen. Implementations dequeue cells with
// TableView::dequeueReusableCell() and make a new one (without parent) when none is queued.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRows(TableView *table, int section) = 0;
    virtual TableViewCell *cellForRow(TableView *table, const IndexPath &path) = 0;
    virtual QString titleForHeader(TableView *, int) { return {}; }
    virtual QString titleForFooter(TableView *, int) { return {}; }
    // Editable rows show a delete button after a left swipe; pressing it commits the edit here.
    virtual bool canEditRow(TableView *, const IndexPath &) { return false; }
    virtual void commitEditingStyle(TableView *, TableViewEditingStyle, const IndexPath &) { }
};

// Sizes and reactions. Heights are asked for every row at reload (the table keeps their sums),
// so answering them must not need a cell.
class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;
    virtual qreal heightForRow(TableView *table, const IndexPath &path);
    // kAutomaticDimension: the style's height (taller with a title, none in plain style without).
    virtual qreal heightForHeader(TableView *table, int section);
    virtual qreal heightForFooter(TableView *table, int section);
    // A custom header or footer; the table takes it and keeps it until the next reload.
    virtual QWidget *viewForHeader(TableView *, int) { return nullptr; }
    virtual QWidget *viewForFooter(TableView *, int) { return nullptr; }
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) { }
    virtual void didSelectRow(TableView *, const IndexPath &) { }
    // The edit a swipe offers on an editable row.
    virtual TableViewEditingStyle editingStyleForRow(TableView *, const IndexPath &)
    {
        return TableViewEditingStyle::Delete;
    }
};

// A list of sections of rows that makes widgets only for the rows on screen and recycles them
// by reuse identifier as they scroll away. Row positions are kept as running sums, so finding
// the rows on screen is a binary search whatever the number of rows.
//
// Data source and delegate are not owned; whoever sets them clears them before they go.
class TableView : public ScrollView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableView)
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    static constexpr qreal kAutomaticDimension = -1;

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }

    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate *delegate);

    qreal rowHeight() const { return m_defaultRowHeight; }
    void setRowHeight(qreal height) { m_defaultRowHeight = height; }

    // Asks the data source again for everything and shows the result.
    void reloadData();
    // Row updates after the data source changed: only the heights of the inserted or reloaded
    // rows are asked for, the other rows keep theirs (a long chat gains a message without
    // measuring the others again). The rows on screen are asked for again. A table of several
    // sections, or counts that do not add up, reloads everything instead.
    void insertRows(const QList<IndexPath> &paths);
    void reloadRows(const QList<IndexPath> &paths);
    // Sections the data source added after the others: only their heights are asked for, and
    // the rows on screen stay as they are (a list that grows by a page costs the page). Counts
    // that do not add up reload everything instead.
    void appendSections(int count);
    // A queued cell of this identifier, or nullptr: the caller then makes one.
    TableViewCell *dequeueReusableCell(const QString &identifier);

    int numberOfSections() const;
    int numberOfRows(int section) const;
    QRectF rectForRow(const IndexPath &path) const; // content coordinates
    std::optional<IndexPath> indexPathForRowAt(QPoint viewportPos) const;
    TableViewCell *cellForRow(const IndexPath &path) const; // only while on screen
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    void scrollToRow(const IndexPath &path, ScrollPosition position, bool animated = false);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(const IndexPath &path, ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath &path);

    // Takes out rows that the data source has already dropped (keeping the other rows' heights,
    // as above); Fade fades their cells away.
    void deleteRows(const QList<IndexPath> &paths, TableViewRowAnimation animation);

    // The red "删除" button that a left swipe shows at the end of an editable row; pressing it
    // commits the delete through the data source. Any other touch, a scroll or a reload hides it.
    void showDeleteConfirmation(const IndexPath &path);
    void hideDeleteConfirmation();
    std::optional<IndexPath> deleteConfirmationRow() const { return m_deleteRow; }
    QPushButton *deleteConfirmationButton() const { return m_deleteButton; }

    // Cell widgets the data source made (not dequeued) since the table was built.
    int createdCellCount() const { return m_cells.createdCount(); }
    int queuedCellCount() const { return m_cells.queuedCount(); }

signals:
    void didSelectRow(const IndexPath &path);

protected:
    void layoutContent() override;
    void handleTap(QPoint viewportPos) override;
    void handlePress(QPoint viewportPos) override;
    void handlePressCancelled() override;
    bool beginSwipe(QPoint viewportPos) override;
    void endSwipe(QPoint start, QPoint end) override;

private:
    struct Section
    {
        qreal top = 0;
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        qreal bottom = 0;
        QString headerTitle;
        QString footerTitle;
        QPointer<QWidget> headerView; // custom, asked for when first on screen
        QPointer<QWidget> footerView;
        bool askedHeaderView = false;
        bool askedFooterView = false;
    };

    void rebuildMetrics();
    // Metrics of section `s` starting at content y `top` (its rows appended to the row
    // metrics); answers its bottom.
    qreal measureSection(int s, qreal top);
    // For the row updates: the sorted rows of section 0, or nullopt when only a reload will do.
    std::optional<std::vector<int>> singleSectionRows(const QList<IndexPath> &paths, int added);
    // The rows of an update applied in place, with the cells put away; nullopt when there is
    // nothing to do or the table reloaded instead (rows out of range, counts that don't add up).
    std::optional<std::vector<int>> beginRowUpdate(const QList<IndexPath> &paths, int added);
    void restackRowsFrom(int row);
    void removeRows(const QList<IndexPath> &paths);
    void showUpdatedRows();
    void enqueueAllCells();
    void layoutRows(qreal top, qreal bottom);
    void layoutSupplementary(qreal top, qreal bottom);
    QWidget *supplementaryView(int section, bool header);
    TableViewCell *requestCell(int globalRow);
    std::optional<int> globalRowAt(qreal contentY) const;
    void clearHighlight();
    bool isEditableDeleteRow(const IndexPath &path);
    void commitDeleteConfirmation();
    void fadeOut(TableViewCell *cell);

    Style m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    qreal m_defaultRowHeight = 44;
    bool m_allowsSelection = true;

    std::vector<Section> m_sections;
    SectionIndex m_rows;
    std::vector<qreal> m_rowTops; // global row -> content y of its top
    std::vector<qreal> m_rowHeights; // global row -> height
    int m_layoutWidth = -1;
    bool m_needsRebuild = true;

    VisibleCells<TableViewCell> m_cells {this}; // by global row

    // Title headers and footers on screen, recycled like cells; key: section * 2 + (footer).
    std::map<int, QWidget *> m_visibleSupplementary;
    QList<TableViewHeaderFooterView *> m_titleViewPool;

    std::optional<IndexPath> m_selected;
    std::optional<int> m_highlightedRow;

    QPushButton *m_deleteButton = nullptr; // made on the first swipe
    std::optional<IndexPath> m_deleteRow;
};
