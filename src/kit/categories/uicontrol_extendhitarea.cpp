/*
 * Keeps a widget's hit-test insets in a QObject child of that widget, and the same object is the
 * event filter that enforces them; filterOf finds it again by its object name among the widget's
 * direct children. The filter watches two objects. On the control, presses outside the
 * inset-shrunk rect are ignored and swallowed, so they travel on to the parent. On the parent,
 * presses in the widened band are re-sent to the control as new events, and the moves and release
 * that follow are re-sent too while m_forwarding is set. setHitTestEdgeInsets creates, updates or
 * deletes the filter, and pointInsideWithInsets is the test both paths share.
 */
#include "kit/categories/uicontrol_extendhitarea.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace UIControlExtendHitArea {

namespace {

const QString kFilterName = QStringLiteral("_hitTestEdgeInsets");

bool isHidden(const QWidget *w)
{
    // Hidden by the code (hide() / setVisible(false)), not merely not shown yet.
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

bool isMouse(QEvent::Type type)
{
    return isPress(type) || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
}

// Holds the insets of one control and filters the mouse events of the control and its parent.
class HitAreaFilter final : public QObject
{
public:
    // Parenting the filter to the control ties its lifetime to the control's.
    explicit HitAreaFilter(QWidget *control)
        : QObject(control)
        , m_control(control)
    {
        // filterOf depends on this name to find the filter again.
        setObjectName(kFilterName);
        control->installEventFilter(this);
        watchParent();
    }

    QMargins insets;

    void watchParent()
    {
        QWidget *parent = m_control->parentWidget();
        // Calling it again for the same parent does nothing, so ParentChange events that keep the
        // parent install no duplicate filter.
        if (parent == m_parent)
            return;
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = parent;
        if (m_parent)
            m_parent->installEventFilter(this);
    }

    // Takes the filter off both the parent and the control; setHitTestEdgeInsets calls it just
    // before deleting the filter.
    void detach()
    {
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_control->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control) {
            // When the control is reparented, the parent-side filter moves to the new parent, so
            // the widened band follows the control.
            if (event->type() == QEvent::ParentChange)
                watchParent();
            else if (isPress(event->type()))
                return missesShrunkArea(static_cast<QMouseEvent *>(event));
            return false;
        }
        // Only mouse events addressed to the parent itself reach this branch; events for its other
        // children are not seen here.
        if (watched == m_parent && isMouse(event->type()))
            return forwardFromParent(static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    // A press on the control outside its shrunk area goes on to the parent.
    bool missesShrunkArea(QMouseEvent *event)
    {
        // With negative insets the tested rect is larger than the control, so every press on the
        // control passes through unchanged.
        if (pointInsideWithInsets(m_control, event->position().toPoint()))
            return false;
        event->ignore(); // ignored and filtered: Qt offers it to the parent next
        return true;
    }

    // A press on the parent in the widened band starts a press of the control; the moves and
    // the release of that press follow it there.
    bool forwardFromParent(QMouseEvent *event)
    {
        const QPoint local = m_control->mapFromParent(event->position().toPoint());
        if (isPress(event->type())) {
            // Forwarding starts only for a press outside the control's own rect, so a press that
            // missesShrunkArea passed up to the parent (its point lies inside the rect) is never
            // sent back to the control.
            m_forwarding = !m_control->rect().contains(local)
                && pointInsideWithInsets(m_control, local) && m_control->isVisible();
            if (!m_forwarding)
                return false;
        } else if (!m_forwarding) {
            return false;
        }
        // Forwarding ends only when the release leaves no button held; a release while another
        // button is still down keeps it going.
        if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
            m_forwarding = false;
        const QRect r = m_control->rect();
        // Example: for a 100x40 control, r spans (0,0) to (99,39); with insets of -10 on every
        // side a press at local (-5, 20) is clamped to (0, 20). A point outside the widened area,
        // such as a drag away, is passed on unchanged.
        const QPoint onEdge = pointInsideWithInsets(m_control, local)
            ? QPoint(qBound(r.left(), local.x(), r.right()), qBound(r.top(), local.y(), r.bottom()))
            : local;
        // The new event is delivered synchronously to the control, and returning true hides the
        // original from the parent.
        QMouseEvent forwarded(event->type(), onEdge, m_control->mapToGlobal(QPointF(onEdge)),
            event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        QCoreApplication::sendEvent(m_control, &forwarded);
        return true;
    }

    QWidget *m_control;
    QPointer<QWidget> m_parent;
    bool m_forwarding = false;
};

HitAreaFilter *filterOf(const QWidget *control)
{
    // The dynamic_cast returns null when another direct child merely shares the name.
    return dynamic_cast<HitAreaFilter *>(
        control->findChild<QObject *>(kFilterName, Qt::FindDirectChildrenOnly));
}

} // namespace

void setHitTestEdgeInsets(QWidget *control, const QMargins &insets)
{
    if (!control)
        return;
    HitAreaFilter *filter = filterOf(control);
    // QMargins::isNull is true only when all four margins are zero.
    if (insets.isNull()) {
        if (filter) {
            filter->detach();
            delete filter;
        }
        return;
    }
    // A second call with non-zero insets only updates the stored insets on the existing filter.
    if (!filter)
        filter = new HitAreaFilter(control);
    filter->insets = insets;
}

QMargins hitTestEdgeInsets(const QWidget *control)
{
    const HitAreaFilter *filter = control ? filterOf(control) : nullptr;
    return filter ? filter->insets : QMargins();
}

bool pointInsideWithInsets(const QWidget *control, QPoint point)
{
    if (!control)
        return false;
    const QMargins insets = hitTestEdgeInsets(control);
    // A disabled or explicitly hidden control falls back to its plain rect, even though the filter
    // stays installed.
    if (insets.isNull() || !control->isEnabled() || isHidden(control))
        return control->rect().contains(point);
    // Example: a 100x40 rect with insets of 5 keeps (5,5) to (94,34); negative insets widen the
    // rect the same way.
    return control->rect().marginsRemoved(insets).contains(point);
}

} // namespace UIControlExtendHitArea
