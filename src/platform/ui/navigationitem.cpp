/*
 * Stores a screen's title, back-button settings and left and right button lists, and emits
 * changed() only on a real change or when an adopted button reports one. Both sides go through
 * replace(), which reparents new buttons to this item and later deletes the ones it dropped.
 */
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
    // Taking ownership lets release() delete dropped buttons, and each button's own changes reach
    // listeners through changed().
    item->setParent(this);
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
}

void NavigationItem::release(BarButtonItem *item)
{
    // A button that has since been reparented elsewhere is left alone.
    if (item && item->parent() == this)
        item->deleteLater();
}

QList<BarButtonItem *> NavigationItem::present(const Items &items)
{
    QList<BarButtonItem *> out;
    for (const auto &item : items) {
        if (item)
            out << item.data();
    }
    return out;
}

BarButtonItem *NavigationItem::firstButton(const Items &items)
{
    for (const auto &item : items) {
        if (item && !item->isFixedSpace())
            return item;
    }
    return nullptr;
}

BarButtonItem *NavigationItem::spacer()
{
    return BarButtonItem::fixedSpace(kSpacerWidth);
}

void NavigationItem::replace(Items &side, const QList<BarButtonItem *> &items)
{
    const QList<BarButtonItem *> old = present(side);
    QList<BarButtonItem *> now;
    for (BarButtonItem *item : items) {
        if (item)
            now << item;
    }
    // For example, [customA, B] becomes [spacer, customA, B], while a list that starts with a
    // plain item gets no spacer.
    const bool addSpacer = needAddSpace() && !now.isEmpty() && now.first()->customView();
    // Setting the same items again changes nothing (and keeps their spacer).
    QList<BarButtonItem *> oldItems = old;
    // Compares without any spacer added earlier: old [spacer, A] set again as [A] leaves [A] ==
    // [A], and the spacer was stripped just when one is wanted, so nothing changes and no signal
    // fires.
    if (addSpacer && !oldItems.isEmpty() && oldItems.first()->isFixedSpace()
        && !now.contains(oldItems.first()))
        oldItems.removeFirst();
    if (oldItems == now && addSpacer == (oldItems.size() != old.size()))
        return;
    if (addSpacer)
        now.prepend(spacer());
    side.clear();
    for (BarButtonItem *item : now) {
        side << item;
        adopt(item);
    }
    emit changed();
    // Dropped items, including an old spacer, are released only after changed() has been sent.
    for (BarButtonItem *item : old) {
        if (!now.contains(item))
            release(item);
    }
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    replace(m_left, item ? QList<BarButtonItem *> {item} : QList<BarButtonItem *> {});
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items)
{
    replace(m_left, items);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    replace(m_right, item ? QList<BarButtonItem *> {item} : QList<BarButtonItem *> {});
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    replace(m_right, items);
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
