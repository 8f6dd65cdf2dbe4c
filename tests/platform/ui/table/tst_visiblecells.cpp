#include "platform/ui/table/reusableview.h"
#include "platform/ui/table/visiblecells.h"

#include <QPointer>
#include <QTest>

namespace {

// Lays out cells 10 points tall for the indices of [first, end) in a viewport.
struct Band
{
    QWidget viewport;
    VisibleCells<ReusableView> cells {&viewport};
    int asked = 0;

    void show(int first, int end)
    {
        cells.layout(
            first, end, [&](int i) { return i >= first && i < end; },
            [this](int i) {
                ++asked;
                ReusableView *cell = cells.dequeue(QStringLiteral("c"));
                if (!cell)
                    cell = new ReusableView(QStringLiteral("c"));
                cells.adopt(i, cell, &viewport);
                return cell;
            },
            [](int i) { return QRect(0, i * 10, 100, 10); });
    }
};

} // namespace

class TestVisibleCells : public QObject
{
    Q_OBJECT
private slots:
    void recyclesWhatLeftBeforeFilling()
    {
        Band band;
        band.show(0, 10);
        QCOMPARE(band.cells.createdCount(), 10);
        QCOMPARE(band.cells.indices().first(), 0);
        QCOMPARE(band.cells.at(3)->geometry(), QRect(0, 30, 100, 10));
        QCOMPARE(band.cells.at(3)->parentWidget(), &band.viewport);

        // Half the band moves on: the five cells that left serve the five new indices.
        band.cells.at(2)->setSelected(true);
        band.show(5, 15);
        QCOMPARE(band.cells.createdCount(), 10);
        QCOMPARE(band.cells.queuedCount(), 0);
        QCOMPARE(band.asked, 15);
        QCOMPARE(band.cells.indices(), (QList<int> {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
        QVERIFY(!band.cells.at(2));
        for (ReusableView *cell : band.cells.cells()) {
            QVERIFY(!cell->isHidden());
            QVERIFY(!cell->isSelected()); // prepared for reuse
        }
        QCOMPARE(band.cells.at(12)->geometry(), QRect(0, 120, 100, 10));

        band.cells.recycleAll();
        QVERIFY(band.cells.cells().isEmpty());
        QCOMPARE(band.cells.queuedCount(), 10);
    }

    // A cell deleted by someone else leaves both the visible cells and the queue.
    void deletedCellsAreForgotten()
    {
        Band band;
        band.show(0, 4);
        ReusableView *visible = band.cells.at(1);
        QCOMPARE(band.cells.indexOf(visible), 1);
        delete visible;
        QVERIFY(!band.cells.at(1));
        QCOMPARE(band.cells.cells().size(), 3);

        const QList<ReusableView *> rest = band.cells.cells();
        band.cells.recycleAll();
        QCOMPARE(band.cells.queuedCount(), 3);
        delete rest.at(1);
        QCOMPARE(band.cells.queuedCount(), 2);
        QVERIFY(band.cells.dequeue(QStringLiteral("c")) != rest.at(1));
        QVERIFY(band.cells.dequeue(QStringLiteral("c")) != rest.at(1));
        QVERIFY(!band.cells.dequeue(QStringLiteral("c")));
    }

    // The viewport deletes its cells after the view's members are gone: by then nothing may
    // still reach the cell list through the owner.
    void goneListLeavesNoConnection()
    {
        QWidget owner;
        QPointer<ReusableView> cell = new ReusableView(QStringLiteral("c"));
        {
            VisibleCells<ReusableView> cells(&owner);
            cells.adopt(0, cell, &owner);
        }
        QVERIFY(cell);
        QVERIFY(!QObject::disconnect(cell, &QObject::destroyed, &owner, nullptr));
    }
};

QTEST_MAIN(TestVisibleCells)
#include "tst_visiblecells.moc"
