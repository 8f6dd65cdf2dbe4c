// Row editing of TableView: the swipe that offers a row's delete button, and rows that leave.
#include "platform/ui/table/tableview.h"

#include "platform/ui/animations.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kSwipeDistance = 30; // points a finger must travel left to offer the delete
constexpr qreal kDeleteButtonWidth = 74;
constexpr std::chrono::milliseconds kFadeDuration {250};
const QColor kDeleteRed(0xff, 0x3b, 0x30);
} // namespace

bool TableView::isEditableDeleteRow(const IndexPath &path)
{
    return m_dataSource && m_dataSource->canEditRow(this, path)
        && (!m_delegate
            || m_delegate->editingStyleForRow(this, path) == TableViewEditingStyle::Delete);
}

bool TableView::beginSwipe(QPoint viewportPos)
{
    const auto path = indexPathForRowAt(viewportPos);
    return m_deleteRow || (path && isEditableDeleteRow(*path));
}

void TableView::endSwipe(QPoint start, QPoint end)
{
    const auto path = indexPathForRowAt(start);
    if (path && end.x() - start.x() <= -kSwipeDistance && isEditableDeleteRow(*path))
        showDeleteConfirmation(*path);
    else
        hideDeleteConfirmation();
}

void TableView::showDeleteConfirmation(const IndexPath &path)
{
    if (!isEditableDeleteRow(path))
        return;
    if (!m_deleteButton) {
        m_deleteButton = new QPushButton(QStringLiteral("删除"));
        m_deleteButton->setObjectName(QStringLiteral("tableRowDeleteButton"));
        m_deleteButton->setFlat(true);
        m_deleteButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; "
                                                     "border: none; font-size: 17px; }")
                                          .arg(kDeleteRed.name()));
        connect(m_deleteButton, &QPushButton::clicked, this, &TableView::commitDeleteConfirmation);
    }
    const QRectF row = rectForRow(path);
    // The button stays a content view of the table (hidden between swipes), so it scrolls
    // with its row and goes with the table.
    addContentView(m_deleteButton,
        QRectF(row.right() - kDeleteButtonWidth, row.top(), kDeleteButtonWidth, row.height()));
    m_deleteRow = path;
    m_deleteButton->show();
    m_deleteButton->raise();
}

void TableView::hideDeleteConfirmation()
{
    if (!m_deleteRow)
        return;
    m_deleteRow.reset();
    m_deleteButton->hide();
}

void TableView::commitDeleteConfirmation()
{
    const auto path = m_deleteRow;
    hideDeleteConfirmation();
    // The data source decides: it may keep the row when the delete fails.
    if (path && m_dataSource)
        m_dataSource->commitEditingStyle(this, TableViewEditingStyle::Delete, *path);
}

void TableView::deleteRows(const QList<IndexPath> &paths, TableViewRowAnimation animation)
{
    if (animation == TableViewRowAnimation::Fade && Animations::enabled()) {
        for (const IndexPath &path : paths) {
            if (TableViewCell *cell = cellForRow(path))
                fadeOut(cell);
        }
    }
    removeRows(paths);
}

// A picture of the leaving cell fades where the cell stood while the rows below move up.
void TableView::fadeOut(TableViewCell *cell)
{
    auto *ghost = new QLabel(viewport());
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(cell->grab());
    ghost->setGeometry(cell->geometry());
    auto *effect = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(effect);
    ghost->show();
    Animations::tween(
        ghost, true, kFadeDuration, [effect](double progress) { effect->setOpacity(1 - progress); },
        [ghost] { ghost->deleteLater(); });
}
