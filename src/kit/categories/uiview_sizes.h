#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QWidget>

class ViewController;

// Frame accessors for laying out widgets as the phone screens do: every value is in the parent's
// coordinates and every setter keeps the other frame values. Null widgets read as 0 and are
// left alone.
namespace UIViewSizes {

int left(const QWidget *view);
void setLeft(QWidget *view, int x);
int top(const QWidget *view);
void setTop(QWidget *view, int y);
int right(const QWidget *view); // x + width
void setRight(QWidget *view, int r); // x = r - width
int bottom(const QWidget *view); // y + height
void setBottom(QWidget *view, int b); // y = b - height
int centerX(const QWidget *view);
void setCenterX(QWidget *view, int x);
int centerY(const QWidget *view);
void setCenterY(QWidget *view, int y);
int width(const QWidget *view);
void setWidth(QWidget *view, int w);
int height(const QWidget *view);
void setHeight(QWidget *view, int h);
QPoint origin(const QWidget *view);
void setOrigin(QWidget *view, QPoint origin);
QSize size(const QWidget *view);
void setSize(QWidget *view, QSize size);

// (width / 2, height / 2), each rounded to the nearest whole point.
QPoint boundsCenter(const QWidget *view);

// Sum of the positions of the view and all its ancestors. Qt's scroll areas move their content
// widget, so the same sum is already the on-screen place of a scrolled view.
int ttScreenX(const QWidget *view);
int ttScreenY(const QWidget *view);
QRect screenFrame(const QWidget *view);

// Sum of positions of the view and its ancestors up to, not including, `other` (to the root
// when `other` is no ancestor; (0, 0) when it is the view itself).
QPoint offsetFromView(const QWidget *view, const QWidget *other);

// The view itself or the first match of a depth-first search of its children, in order.
template<class T> T *descendantOrSelfWithClass(QWidget *view)
{
    if (!view)
        return nullptr;
    if (auto *self = qobject_cast<T *>(view))
        return self;
    for (QObject *child : view->children()) {
        if (auto *w = qobject_cast<QWidget *>(child)) {
            if (T *found = descendantOrSelfWithClass<T>(w))
                return found;
        }
    }
    return nullptr;
}
// The view itself or its nearest ancestor of class T.
template<class T> T *ancestorOrSelfWithClass(QWidget *view)
{
    for (QWidget *w = view; w; w = w->parentWidget()) {
        if (auto *match = qobject_cast<T *>(w))
            return match;
    }
    return nullptr;
}

// Deletes the children widgets, last first.
void removeAllSubviews(QWidget *view);

// The screen that owns the nearest ancestor of the view; null without one.
ViewController *viewController(const QWidget *view);

} // namespace UIViewSizes

// The middle point of a rectangle.
inline QPointF SXRectGetCenter(const QRectF &rect)
{
    return rect.center();
}
