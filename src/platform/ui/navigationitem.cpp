#include "platform/ui/navigationitem.h"

NavigationItem::NavigationItem(QObject *parent)
    : QObject(parent)
{ }

void NavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::adopt(BarButtonItem *item)
{
    if (!item)
        return;
    item->setParent(this);
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
}

void NavigationItem::release(BarButtonItem *item)
{
    if (item && item->parent() == this)
        item->deleteLater();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    if (m_left == item)
        return;
    BarButtonItem *old = m_left;
    m_left = item;
    adopt(item);
    emit changed();
    release(old);
}

QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const
{
    QList<BarButtonItem *> items;
    for (const auto &item : m_right) {
        if (item)
            items << item.data();
    }
    return items;
}

BarButtonItem *NavigationItem::rightBarButtonItem() const
{
    const auto items = rightBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem *> {item} : QList<BarButtonItem *> {});
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    const auto old = rightBarButtonItems();
    m_right.clear();
    for (BarButtonItem *item : items) {
        m_right << item;
        adopt(item);
    }
    emit changed();
    for (BarButtonItem *item : old) {
        if (!items.contains(item))
            release(item);
    }
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    emit changed();
}

void NavigationItem::setBackButtonTitle(const QString &title)
{
    if (m_backButtonTitle == title)
        return;
    m_backButtonTitle = title;
    emit changed();
}
