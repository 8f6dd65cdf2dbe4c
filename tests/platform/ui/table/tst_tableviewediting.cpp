/*
 * Tests swipe-to-delete on TableView. EditableRows is both data source and delegate: it refuses
 * editing for names starting with "x", and on a delete commit it removes the name and tells the
 * table to delete the row. Local mouse and drag helpers send press, moves and release straight to
 * the viewport. Animations are turned off once, before any test. One test follows a swipe through
 * to the button and its commit. The other checks which gestures and events offer or hide the
 * button without selecting or deleting anything.
 */
#include "platform/ui/animations.h"
#include "platform/ui/table/tableview.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows named by their content; rows whose name starts with "x" cannot be edited. A delete
// drops the row and tells the table, as a list screen does.
class EditableRows final : public TableViewDataSource, public TableViewDelegate
{
public:
    QStringList names;
    // Records each path passed to commitEditingStyle, so tests can tell whether a delete happened.
    QList<IndexPath> committed;
    // Records each path the table reports as selected, so tests can check that hiding the button
    // selects nothing.
    QList<IndexPath> selected;

    int numberOfRows(TableView *, int) override { return int(names.size()); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->setText(names.value(path.row));
        return cell;
    }
    bool canEditRow(TableView *, const IndexPath &path) override
    {
        return !names.value(path.row).startsWith(u'x');
    }
    void commitEditingStyle(
        TableView *table, TableViewEditingStyle style, const IndexPath &path) override
    {
        // Only deletes are expected; any other style fails the running test.
        QCOMPARE(style, TableViewEditingStyle::Delete);
        committed.append(path);
        // The name is removed before deleteRows, so the row count the table reads next already
        // matches.
        names.removeAt(path.row);
        table->deleteRows({path}, TableViewRowAnimation::Fade);
    }
    void didSelectRow(TableView *, const IndexPath &path) override { selected.append(path); }
};

void mouse(QWidget *viewport, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void drag(QWidget *viewport, QPoint from, QPoint to)
{
    mouse(viewport, QEvent::MouseButtonPress, from);
    // Six intermediate moves, with the last landing exactly on the target.
    for (int i = 1; i <= 6; ++i)
        mouse(viewport, QEvent::MouseMove, from + (to - from) * i / 6);
    mouse(viewport, QEvent::MouseButtonRelease, to);
}

QStringList visibleTexts(const TableView &table)
{
    QStringList texts;
    for (TableViewCell *cell : table.visibleCells())
        texts << cell->text();
    return texts;
}

} // namespace

class TableViewEditingTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void leftSwipeOffersDeleteAndItsButtonCommits()
    {
        EditableRows rows;
        rows.names = {u"a"_s, u"b"_s, u"c"_s};
        TableView table;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(375, 300);
        table.show();
        table.reloadData();

        // Row 1 spans 44..88: a swipe from its right towards the left.
        drag(table.viewport(), QPoint(300, 60), QPoint(200, 62));
        // Rows are 44 points tall, so y 60 lies in row 1.
        QCOMPARE(table.deleteConfirmationRow(), std::optional(IndexPath {0, 1}));
        QPushButton *button = table.deleteConfirmationButton();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("删除"));
        // The button is 74 points wide at the right edge, level with row 1 from 44 to 88.
        QCOMPARE(button->geometry(), QRect(375 - 74, 44, 74, 44));
        QCOMPARE(table.contentOffset().y(), 0.0); // the swipe did not scroll

        QTest::mouseClick(button, Qt::LeftButton);
        // The click committed exactly row 1, and the table now lists only the remaining names.
        QCOMPARE(rows.committed, QList<IndexPath>({{0, 1}}));
        QCOMPARE(visibleTexts(table), QStringList({u"a"_s, u"c"_s}));
        QVERIFY(!table.deleteConfirmationRow());
        QVERIFY(!button->isVisible());
        // Pressing the button counts as no row selection.
        QVERIFY(rows.selected.isEmpty());
    }

    void otherTouchesPutTheButtonAwayWithoutSelecting()
    {
        EditableRows rows;
        rows.names = {u"a"_s, u"xfixed"_s, u"c"_s};
        TableView table;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(375, 300);
        table.show();
        table.reloadData();

        // A row that cannot be edited offers nothing; nor does a short or rightward swipe.
        drag(table.viewport(), QPoint(300, 60), QPoint(200, 62));
        QVERIFY(!table.deleteConfirmationRow());
        // A 15-point swipe is too short to offer the button.
        drag(table.viewport(), QPoint(300, 20), QPoint(285, 20));
        QVERIFY(!table.deleteConfirmationRow());
        // A swipe to the right offers nothing either.
        drag(table.viewport(), QPoint(100, 20), QPoint(200, 20));
        QVERIFY(!table.deleteConfirmationRow());

        // A tap elsewhere only hides the button; the next tap selects.
        drag(table.viewport(), QPoint(300, 110), QPoint(200, 110));
        QCOMPARE(table.deleteConfirmationRow(), std::optional(IndexPath {0, 2}));
        // The first tap, on row 0, only dismisses the button and does not reach didSelectRow.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(100, 20));
        QVERIFY(!table.deleteConfirmationRow());
        QVERIFY(rows.selected.isEmpty());
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(rows.selected, QList<IndexPath>({{0, 0}}));

        // A reload hides it too, and nothing was deleted on the way.
        table.showDeleteConfirmation({0, 0});
        QVERIFY(table.deleteConfirmationRow());
        table.reloadData();
        QVERIFY(!table.deleteConfirmationRow());
        QVERIFY(rows.committed.isEmpty());
        QCOMPARE(rows.names.size(), 3);
    }
};

QTEST_MAIN(TableViewEditingTest)
#include "tst_tableviewediting.moc"
