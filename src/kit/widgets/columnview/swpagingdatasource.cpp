/*
 * Keeps a process-wide table of factories, keyed by class name and guarded by one mutex, and uses
 * it to turn each SWPCellObj into a column of a column view. The column count is the number of
 * cell objects. A cell is first sought among the view's reusable cells by the object's identifier;
 * only when none is returned is a new SWPagingViewCell built around a freshly created content
 * widget. Configuring a column hands the object's content and ext to the content widget when it
 * implements SWPagingContentViewProtocol.
 */
#include "kit/widgets/columnview/swpagingdatasource.h"

#include "kit/widgets/columnview/swpagingcontentview.h"
#include "kit/widgets/columnview/swpagingview.h"

#include <QHash>
#include <QMutex>

namespace SWPagingContentRegistry {
namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, Factory> factories;
};

Registry &registry()
{
    // A function-local static is built on first use, so registrations made from other static
    // initialisers still find it.
    static Registry r;
    return r;
}

} // namespace

void registerFactory(const QString &className, Factory factory)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // QHash::insert replaces any factory already registered under the same name.
    r.factories.insert(className, std::move(factory));
}

bool isRegistered(const QString &className)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.contains(className);
}

QWidget *create(const QString &className)
{
    Registry &r = registry();
    Factory factory;
    {
        QMutexLocker lock(&r.mutex);
        // The factory is copied out and called only after the lock is released, so a factory that
        // itself registers or creates does not deadlock on the non-recursive mutex.
        factory = r.factories.value(className);
    }
    return factory ? factory() : nullptr;
}

} // namespace SWPagingContentRegistry

SWPagingDataSource::SWPagingDataSource(QObject *parent)
    : QObject(parent)
{ }

int SWPagingDataSource::columnViewNumberOfColumns(SWColumnView *)
{
    return int(m_objs.size());
}

SWColumnViewCell *SWPagingDataSource::columnViewCellForColumnIndex(SWColumnView *view, int index)
{
    // An index outside the list gives a default SWPCellObj with an empty identifier and invalid
    // content and ext.
    const SWPCellObj obj = m_objs.value(index);
    if (SWColumnViewCell *reused = view->dequeueReusableCellWithIdentifier(obj.identifier))
        return reused;
    QWidget *content = SWPagingContentRegistry::create(obj.identifier);
    if (!content) {
        // Names come from data: only registered classes are made; the page stays blank.
        qWarning("paging content class not registered: %s", qUtf8Printable(obj.identifier));
        content = new QWidget;
    }
    auto *cell = new SWPagingViewCell(content, obj.identifier);
    onCreate(cell, index);
    return cell;
}

void SWPagingDataSource::columnViewConfigColumn(SWColumnView *, SWColumnViewCell *column)
{
    auto *cell = qobject_cast<SWPagingViewCell *>(column);
    if (!cell)
        return;
    const int index = cell->index();
    onConfig(cell, index);
    const SWPCellObj obj = m_objs.value(index);
    if (auto *content = dynamic_cast<SWPagingContentViewProtocol *>(cell->contentView()))
        content->setContentExt(obj.content, obj.ext);
}
