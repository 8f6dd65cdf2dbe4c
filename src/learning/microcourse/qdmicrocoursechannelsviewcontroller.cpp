/*
 * Shows the micro-course channels as a grid of square tiles, two to a line, and pushes a course
 * list when a tile is tapped. viewDidLoad creates the collection view, makes this controller its
 * data source and delegate, and starts the channel request. The reply replaces m_channels, reloads
 * the grid and marks the content loaded. Every grid callback reads m_channels by row, and the
 * destructor detaches the controller from the view.
 */
#include "learning/microcourse/qdmicrocoursechannelsviewcontroller.h"

#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/uicolor_hexstring.h"
#include "learning/microcourse/microcoursechannelscollectionviewcell.h"
#include "learning/microcourse/qdmicrocourseviewcontroller.h"
#include "platform/core/clock.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"

#include <QPointer>

QDMicroCourseChannelsViewController::QDMicroCourseChannelsViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(QStringLiteral("微课"));
    setLoadsContent(true);
}

QDMicroCourseChannelsViewController::~QDMicroCourseChannelsViewController()
{
    // Child widgets are deleted only in the QWidget base destructor, after this object's own parts
    // are gone. Clearing both roles first keeps the view from calling into them at that point.
    if (m_channelsCollectionView) {
        m_channelsCollectionView->setDataSource(nullptr);
        m_channelsCollectionView->setDelegate(nullptr);
    }
}

void QDMicroCourseChannelsViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    CollectionFlowLayout layout;
    // With zero spacing, two tiles of exactly half the viewport width fill a line.
    layout.minimumInteritemSpacing = 0;
    layout.minimumLineSpacing = 0;
    m_channelsCollectionView = new CollectionView(layout, this);
    m_channelsCollectionView->setGeometry(rect());
    m_channelsCollectionView->setDataSource(this);
    m_channelsCollectionView->setDelegate(this);
    m_channelsCollectionView->show();
    loadChannels();
}

void QDMicroCourseChannelsViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    if (m_channelsCollectionView)
        m_channelsCollectionView->setGeometry(rect());
}

void QDMicroCourseChannelsViewController::loadChannels()
{
    QDMapiNet::getMicroCourseChannels(this,
        [this](SXNetOperation *, const QList<QSharedPointer<MicroCourseChannel>> &channels,
            const QString &errorText) {
            // The reply list replaces the old one even on failure, so a failed reply with no
            // channels leaves an empty grid behind the error text.
            m_channels = channels;
            m_channelsCollectionView->reloadData();
            // A failure says why in the placeholder; an empty reply shows an empty grid.
            if (!errorText.isNull() && m_channels.isEmpty())
                showError(this, errorText);
            else
                hideError(this);
            markContentLoaded();
            // Success is judged by a null error text alone, whatever number of channels came back.
            emit channelsLoaded(errorText.isNull());
        });
}

int QDMicroCourseChannelsViewController::numberOfItems(CollectionView *, int)
{
    return int(m_channels.size());
}

CollectionViewCell *QDMicroCourseChannelsViewController::cellForItem(
    CollectionView *view, const IndexPath &path)
{
    // A reused cell is taken when the view has one under this identifier; otherwise a new one is
    // built.
    auto *cell = qobject_cast<MicroCourseChannelsCollectionViewCell *>(view->dequeueReusableCell(
        QString::fromLatin1(MicroCourseChannelsCollectionViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new MicroCourseChannelsCollectionViewCell;
    // Setting the background to white on every use keeps a reused tile from carrying an earlier
    // highlight.
    cell->setBackgroundColor(Qt::white);
    // value() returns a null pointer for a row outside the list rather than failing.
    cell->setChannel(m_channels.value(path.row));
    return cell;
}

QSizeF QDMicroCourseChannelsViewController::sizeForItem(CollectionView *view, const IndexPath &)
{
    // Square tiles, two to a line (the window is always a phone's).
    const qreal width = view->viewport()->width() / 2.0;
    return {width, width};
}

void QDMicroCourseChannelsViewController::didSelectItem(CollectionView *view, const IndexPath &path)
{
    view->deselectItem(path);
    // A row outside m_channels opens nothing.
    if (path.row >= 0 && path.row < m_channels.size())
        openChannel(m_channels.at(path.row));
}

void QDMicroCourseChannelsViewController::didHighlightItem(
    CollectionView *view, const IndexPath &path)
{
    if (CollectionViewCell *cell = view->cellForItem(path))
        cell->setBackgroundColor(
            UIColorHexString::colorWithHexARGBString(QString::fromLatin1(kHighlightColor)));
}

void QDMicroCourseChannelsViewController::didUnhighlightItem(
    CollectionView *view, const IndexPath &path)
{
    // The QPointer is checked again when the timer fires, because the cell can be deleted during
    // the kUnhighlightDelay wait.
    QPointer<CollectionViewCell> cell = view->cellForItem(path);
    if (!cell)
        return;
    Clock::singleShot(kUnhighlightDelay, cell, [cell] {
        if (cell)
            cell->setBackgroundColor(Qt::white);
    });
}

void QDMicroCourseChannelsViewController::openChannel(
    const QSharedPointer<MicroCourseChannel> &channel)
{
    NavigationController *nav = navigationController();
    // Nothing opens when there is no navigation controller or the channel is null.
    if (!nav || !channel)
        return;
    auto *list = new QDMicroCourseViewController;
    // The channel's id is handed over as the list's course id.
    list->setCourse_id(channel->id);
    list->setChannleName(channel->name);
    nav->pushViewController(list, true);
}
