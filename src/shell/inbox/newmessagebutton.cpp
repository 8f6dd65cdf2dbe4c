/*
 * The bar button's picture comes from the image cache, with a painted envelope when the cache has
 * none. A dot label can be handed in through setMessageView; the button keeps it as a child and
 * places it again on every resize. setArray stores the message list and, when there is a dot and
 * the learner is signed in, shows the dot only if some entry is unread.
 */
#include "shell/inbox/newmessagebutton.h"

#include "kit/cache/sximagecache.h"
#include "shell/inbox/qdmsgviewmodel.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

#include <QLabel>
#include <QPainter>

namespace {
// "message" when the package has no picture of it: a white envelope.
QPixmap envelope()
{
    // At a device pixel ratio of 2, the 44 x 32 pixels form a 22 x 16 logical icon, and the
    // painter's coordinates are logical, so the 19 x 13 envelope fits inside it.
    QPixmap pixmap(44, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawRoundedRect(QRectF(1.5, 1.5, 19, 13), 2, 2);
    p.drawPolyline(QPolygonF({QPointF(2, 2.5), QPointF(11, 9), QPointF(20, 2.5)}));
    return pixmap;
}
} // namespace

NewMessageButton::NewMessageButton(QWidget *parent)
    : XButton(parent)
{
    const QImage image = SXImageCache::imageNamed(QStringLiteral("message"));
    setImage(State::Normal, image.isNull() ? envelope() : QPixmap::fromImage(image));
    setImageEdgeInsets(QMargins(-20, 5, 2, 0));
}

void NewMessageButton::setArray(const QVariantList &array)
{
    m_array = array;
    // When signed out or without a dot, only the list is kept, and the dot keeps whatever
    // visibility it had.
    if (!m_messageView || !LoginAlert::isLogin())
        return;
    m_messageView->setPixmap(
        QPixmap::fromImage(SXImageCache::imageNamed(QStringLiteral("messageDrown"))));
    bool unread = false;
    // A missing or non-numeric "have_read" reads as 0 and so counts as unread; an empty list hides
    // the dot.
    for (const QVariant &entry : array)
        unread = unread || entry.toMap().value(QStringLiteral("have_read")).toInt() != 1;
    m_messageView->setVisible(unread);
}

void NewMessageButton::setMessageView(QLabel *view)
{
    m_messageView = view;
    if (view) {
        // As a child, the label draws over the button and moves with it; the QPointer member reads
        // null if the label is deleted.
        view->setParent(this);
        view->setScaledContents(true);
        placeDot();
    }
}

void NewMessageButton::resizeEvent(QResizeEvent *event)
{
    XButton::resizeEvent(event);
    placeDot();
}

void NewMessageButton::placeDot()
{
    // The dot starts 5 pixels left of the centre: a 60-pixel button puts it at x 25 to 33, 6
    // pixels from the top.
    if (m_messageView)
        m_messageView->setGeometry(width() / 2 - 5, 6, kDotSide, kDotSide);
}
