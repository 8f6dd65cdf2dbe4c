/*
 * Reads and writes a widget's frame through QWidget's position and size, in the parent's
 * coordinates: a null widget reads as zero and the setters ignore it. Other helpers add up
 * positions along the parent chain, delete children, and find the nearest ancestor that is a
 * ViewController.
 */
#include "kit/categories/uiview_sizes.h"

#include "platform/ui/viewcontroller.h"

#include <cmath>

namespace UIViewSizes {

int left(const QWidget *view)
{
    return view ? view->x() : 0;
}
int top(const QWidget *view)
{
    return view ? view->y() : 0;
}
int right(const QWidget *view)
{
    return view ? view->x() + view->width() : 0;
}
int bottom(const QWidget *view)
{
    return view ? view->y() + view->height() : 0;
}
int centerX(const QWidget *view)
{
    // Integer halving rounds down: a widget 5 wide at x 10 gives a centre of 12.
    return view ? view->x() + view->width() / 2 : 0;
}
int centerY(const QWidget *view)
{
    return view ? view->y() + view->height() / 2 : 0;
}
int width(const QWidget *view)
{
    return view ? view->width() : 0;
}
int height(const QWidget *view)
{
    return view ? view->height() : 0;
}
QPoint origin(const QWidget *view)
{
    return view ? view->pos() : QPoint();
}
QSize size(const QWidget *view)
{
    return view ? view->size() : QSize();
}

void setLeft(QWidget *view, int x)
{
    if (view)
        view->move(x, view->y());
}
void setTop(QWidget *view, int y)
{
    if (view)
        view->move(view->x(), y);
}
void setRight(QWidget *view, int r)
{
    if (view)
        view->move(r - view->width(), view->y());
}
void setBottom(QWidget *view, int b)
{
    if (view)
        view->move(view->x(), b - view->height());
}
void setCenterX(QWidget *view, int x)
{
    // Uses the same rounding as centerX, so setting the value that was read leaves the widget in
    // place: width 5 and x 12 give x 10.
    if (view)
        view->move(x - view->width() / 2, view->y());
}
void setCenterY(QWidget *view, int y)
{
    if (view)
        view->move(view->x(), y - view->height() / 2);
}
void setWidth(QWidget *view, int w)
{
    // A negative width is clamped to 0.
    if (view)
        view->resize(std::max(0, w), view->height());
}
void setHeight(QWidget *view, int h)
{
    if (view)
        view->resize(view->width(), std::max(0, h));
}
void setOrigin(QWidget *view, QPoint origin)
{
    if (view)
        view->move(origin);
}
void setSize(QWidget *view, QSize size)
{
    // expandedTo clamps each dimension at zero: a size of (-4, 30) becomes (0, 30).
    if (view)
        view->resize(size.expandedTo(QSize(0, 0)));
}

QPoint boundsCenter(const QWidget *view)
{
    if (!view)
        return {};
    // Divides as float and rounds halves away from zero, so a width of 5 gives 3 here, while
    // centerX adds 2.
    return QPoint(int(std::lround(view->width() / 2.0f)), int(std::lround(view->height() / 2.0f)));
}

int ttScreenX(const QWidget *view)
{
    int x = 0;
    // The sum includes the view's own x. A null view gives 0.
    for (const QWidget *w = view; w; w = w->parentWidget())
        x += w->x();
    return x;
}

int ttScreenY(const QWidget *view)
{
    int y = 0;
    for (const QWidget *w = view; w; w = w->parentWidget())
        y += w->y();
    return y;
}

QRect screenFrame(const QWidget *view)
{
    return view ? QRect(ttScreenX(view), ttScreenY(view), view->width(), view->height()) : QRect();
}

QPoint offsetFromView(const QWidget *view, const QWidget *other)
{
    QPoint offset;
    // Stops before reaching other. If other is never reached, the sum runs to the root.
    for (const QWidget *w = view; w && w != other; w = w->parentWidget())
        offset += w->pos();
    return offset;
}

void removeAllSubviews(QWidget *view)
{
    if (!view)
        return;
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The list is copied before any deletion, so deleting children, last first, does not disturb
    // the loop.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        delete *it;
}

ViewController *viewController(const QWidget *view)
{
    if (!view)
        return nullptr;
    // Starts at the parent, so the view itself is never returned, even when it is a
    // ViewController.
    for (QWidget *w = view->parentWidget(); w; w = w->parentWidget()) {
        if (auto *vc = qobject_cast<ViewController *>(w))
            return vc;
    }
    return nullptr;
}

} // namespace UIViewSizes
