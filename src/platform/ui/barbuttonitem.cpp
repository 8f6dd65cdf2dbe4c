/*
 * Holds one navigation bar button's title, image or custom view together with its tap action, and
 * emits changed() when the title, image or enabled state is set, so a bar showing it can update.
 */
#include "platform/ui/barbuttonitem.h"

BarButtonItem::BarButtonItem(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{ }

BarButtonItem::BarButtonItem(const QIcon &image, QObject *parent)
    : QObject(parent)
    , m_image(image)
{ }

BarButtonItem::BarButtonItem(QObject *parent, QWidget *customView)
    : QObject(parent)
    , m_customView(customView)
{ }

BarButtonItem *BarButtonItem::withCustomView(QWidget *view, QObject *parent)
{
    return new BarButtonItem(parent, view);
}

BarButtonItem *BarButtonItem::fixedSpace(int width, QObject *parent)
{
    // A fixed space is an item with an empty title flagged m_fixedSpace; m_width carries the gap.
    auto *item = new BarButtonItem(QString(), parent);
    item->m_fixedSpace = true;
    item->m_width = width;
    return item;
}

BarButtonItem::~BarButtonItem()
{
    // A custom view that no bar holds right now belongs to the item.
    if (m_customView && !m_customView->parentWidget())
        delete m_customView;
}

void BarButtonItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void BarButtonItem::setImage(const QIcon &image)
{
    // Unlike the other setters, this one emits changed() on every call, even for the same image.
    m_image = image;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::setAction(QObject *context, std::function<void()> action)
{
    m_context = context;
    // The flag tells a context that was destroyed apart from none given, which the QPointer alone
    // cannot.
    m_hasContext = context != nullptr;
    m_action = std::move(action);
}

void BarButtonItem::trigger()
{
    // A disabled item neither runs its action nor emits triggered(); an enabled one still emits
    // triggered() when its action was dropped.
    if (!m_enabled)
        return;
    if (m_action && (!m_hasContext || m_context))
        m_action();
    emit triggered();
}
