/*
 * Checks SectionIndex, which maps a flat global row index to an IndexPath of section and row and
 * back, over one fixed list of per-section row counts. Each data-driven slot pairs a _data table
 * with a body that builds a fresh index from sections(), so no case sees another's state. Inputs
 * outside the rows are expected to give a default IndexPath one way and -1 the other. A last slot
 * checks the counts, clear, and reuse after clear.
 */
#include "platform/ui/table/sectionindex.h"

#include <QTest>

// Sections of 2, 0, 0, 3 and 0 rows: global indices 0..1 are section 0, 2..4 section 3.
class TestSectionIndex : public QObject
{
    Q_OBJECT
private:
    static SectionIndex sections()
    {
        SectionIndex index;
        // The counts add up to 5 rows. The trailing 0 adds a section with no rows, so global 5
        // still falls past the end.
        for (const int count : {2, 0, 0, 3, 0})
            index.append(count);
        return index;
    }

private slots:
    void globalIndexToRow_data()
    {
        QTest::addColumn<int>("global");
        QTest::addColumn<IndexPath>("path");
        QTest::newRow("first") << 0 << IndexPath {0, 0};
        QTest::newRow("end of section 0") << 1 << IndexPath {0, 1};
        // Empty sections 1 and 2 start at 2 as well and must be skipped.
        QTest::newRow("after empty sections") << 2 << IndexPath {3, 0};
        QTest::newRow("last") << 4 << IndexPath {3, 2};
        // With 5 rows in all, 5 is one past the last row and must map to no section.
        QTest::newRow("past the end") << 5 << IndexPath {};
        QTest::newRow("negative") << -1 << IndexPath {};
    }
    void globalIndexToRow()
    {
        QFETCH(int, global);
        QFETCH(IndexPath, path);
        QCOMPARE(sections().indexPath(global), path);
    }

    void rowToGlobalIndex_data()
    {
        QTest::addColumn<IndexPath>("path");
        QTest::addColumn<int>("global");
        QTest::newRow("first") << IndexPath {0, 0} << 0;
        // Section 3 starts at global 2, after the 2 rows of section 0, so its row 1 is 2 + 1 = 3.
        QTest::newRow("after empty sections") << IndexPath {3, 1} << 3;
        QTest::newRow("row of an empty section") << IndexPath {1, 0} << -1;
        QTest::newRow("row past its section") << IndexPath {0, 2} << -1;
        QTest::newRow("negative row") << IndexPath {3, -1} << -1;
        QTest::newRow("no such section") << IndexPath {5, 0} << -1;
        QTest::newRow("negative section") << IndexPath {-1, 0} << -1;
    }
    void rowToGlobalIndex()
    {
        QFETCH(IndexPath, path);
        QFETCH(int, global);
        QCOMPARE(sections().globalIndex(path), global);
    }

    void countsAndClear()
    {
        SectionIndex index = sections();
        QCOMPARE(index.sectionCount(), 5);
        QCOMPARE(index.count(3), 3);
        // Asking for a section that does not exist gives 0 rows rather than failing.
        QCOMPARE(index.count(5), 0);
        QCOMPARE(index.count(-1), 0);
        index.clear();
        QCOMPARE(index.sectionCount(), 0);
        QCOMPARE(index.indexPath(0), IndexPath {});
        // After clear the index starts from global 0 again, so the cleared sections leave no
        // offset behind.
        index.append(1);
        QCOMPARE(index.globalIndex({0, 0}), 0);
    }
};

QTEST_MAIN(TestSectionIndex)
#include "tst_sectionindex.moc"
