#pragma once

#include <QWidget>

namespace UIViewHackHidden {

// Whether the widget is not hidden itself (the opposite of isHidden(); a shown widget inside a
// hidden parent still answers true, as the phone's `hidden` flag does).
inline bool isShow(const QWidget *view)
{
    return view && !view->isHidden();
}

} // namespace UIViewHackHidden
