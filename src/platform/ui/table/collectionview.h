#pragma once

#include "platform/ui/table/indexpath.h"
#include "platform/ui/table/reusableview.h"
#include "platform/ui/table/scrollview.h"
#include "platform/ui/table/sectionindex.h"
#include "platform/ui/table/visiblecells.h"

#include <QList>

#include <optional>
#include <vector>

class CollectionView;

// A grid item; subclasses add their content.
class CollectionViewCell : public ReusableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionViewCell)
public:
    using ReusableView::ReusableView;
};

class CollectionViewDataSource
{
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView *) { return 1; }
    virtual int numberOfItems(CollectionView *view, int section) = 0;
    virtual CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) = 0;
};

class CollectionViewDelegate
{
public:
    virtual ~CollectionViewDelegate() = default;
    // Default: the layout's item size.
    virtual QSizeF sizeForItem(CollectionView *view, const IndexPath &path);
    virtual void didSelectItem(CollectionView *, const IndexPath &) { }
    // A finger went down on the item / came off it (a tap, a drag or a cancel).
    virtual void didHighlightItem(CollectionView *, const IndexPath &) { }
    virtual void didUnhighlightItem(CollectionView *, const IndexPath &) { }
};

// Flow layout: items left to right in lines, a line as tall as its tallest item.
struct CollectionFlowLayout
{
    QSizeF itemSize {50, 50};
    qreal minimumLineSpacing = 10;
    qreal minimumInteritemSpacing = 10;
    QMarginsF sectionInset;
};

// A vertically scrolling grid on the same principle as TableView: widgets only for the items on
// screen, recycled by reuse identifier, lines found by binary search.
class CollectionView : public ScrollView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionView)
public:
    explicit CollectionView(const CollectionFlowLayout &layout = {}, QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionFlowLayout layout() const { return m_layout; }
    void setLayout(const CollectionFlowLayout &layout);
    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(CollectionViewDelegate *delegate);

    void reloadData();
    CollectionViewCell *dequeueReusableCell(const QString &identifier);

    int numberOfSections() const { return m_items.sectionCount(); }
    int numberOfItems(int section) const;
    QRectF rectForItem(const IndexPath &path) const; // content coordinates
    std::optional<IndexPath> indexPathForItemAt(QPoint viewportPos) const;
    CollectionViewCell *cellForItem(const IndexPath &path) const;
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;

    std::optional<IndexPath> indexPathForSelectedItem() const { return m_selected; }
    void selectItem(const IndexPath &path);
    void deselectItem(const IndexPath &path);

    int createdCellCount() const { return m_cells.createdCount(); }

signals:
    void didSelectItem(const IndexPath &path);

protected:
    void layoutContent() override;
    void handleTap(QPoint viewportPos) override;
    void handlePress(QPoint viewportPos) override;
    void handlePressCancelled() override;

private:
    struct Line
    {
        qreal top = 0;
        qreal height = 0;
        int firstItem = 0; // global
        int endItem = 0;
    };
    void rebuildMetrics();
    CollectionViewCell *requestCell(int item);
    void clearHighlight();

    CollectionFlowLayout m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_delegate = nullptr;

    SectionIndex m_items;
    std::vector<QRectF> m_itemFrames; // global item -> content rect
    std::vector<Line> m_lines; // in content order
    int m_layoutWidth = -1;
    bool m_needsRebuild = true;

    VisibleCells<CollectionViewCell> m_cells {this}; // by global item
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_highlighted;
};
