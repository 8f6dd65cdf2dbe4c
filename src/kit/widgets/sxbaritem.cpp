/*
 * Builds one bar button item on first access around the view returned by barCustomView(). The
 * stored action is attached only when both the context and the action are present.
 */
#include "kit/widgets/sxbaritem.h"

#include "platform/ui/barbuttonitem.h"

#include <QPushButton>

SXBarItem::SXBarItem(QObject *context, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_action(std::move(action))
{ }

QWidget *SXBarItem::barCustomView()
{
    auto *button = new QPushButton;
    button->setFlat(true);
    // The default custom view is a flat, zero-sized, parentless button.
    button->resize(0, 0);
    return button;
}

BarButtonItem *SXBarItem::item()
{
    if (!m_item) {
        m_item = BarButtonItem::withCustomView(barCustomView());
        if (m_context && m_action)
            m_item->setAction(m_context, m_action);
    }
    return m_item;
}
