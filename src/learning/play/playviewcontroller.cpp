/*
 * Launches a VideoViewController for a URL. It picks the local file when the download manager
 * reports the video finished, and links the player's refresh callback back to this launcher. It
 * then records the chapter's download state and presents the player from the key window's root
 * screen on the first reachability report of this launch. Each launch raises a counter, so reports
 * from older launches are ignored.
 */
#include "learning/play/playviewcontroller.h"

#include "api/model/course.h"
#include "learning/download/chapterfields.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/play/videoviewcontroller.h"
#include "platform/core/softassert.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"

PlayViewController::PlayViewController(QObject *parent)
    : QObject(parent)
{ }

PlayViewController::~PlayViewController() = default;

void PlayViewController::playMovie(
    const QUrl &video, const QSharedPointer<QDChapter> &chapter, const QString &courseId)
{
    if (video.isEmpty())
        return;
    XDownloadManager *downloads = XDownloadManager::sharedInstance();
    // A finished download plays from its local path; any other state streams from the given URL.
    const QUrl source = downloads->dowloadState(video) == XDownloadStateFinished
        ? QUrl::fromLocalFile(downloads->filePath(video))
        : video;

    // A launch that was never presented (no network) leaves nothing behind.
    if (m_video && !m_video->presentingViewController())
        m_video->deleteLater();
    auto *player = new VideoViewController;
    // The guarded pointer makes a player that outlives this launcher skip the refresh.
    QPointer<PlayViewController> launcher(this);
    player->setRefreshBlock([launcher] {
        if (launcher)
            launcher->refreshTableView();
    });
    player->playMediaFromURL(source);
    player->videoChapter(chapter, courseId, m_courseInfo);
    m_video = player;
    // A course preview has no chapter, so its state is None and it can play only with a network.
    m_state = chapter ? dowloadStateForChapter(*downloads, chapterFields(*chapter))
                      : XDownloadStateNone;
    startMonitoring();
}

VideoViewController *PlayViewController::video() const
{
    return m_video;
}

void PlayViewController::refreshTableView()
{
    if (m_refreshBlock)
        m_refreshBlock();
}

void PlayViewController::startMonitoring()
{
    // Only the first report after this launch decides; later changes of the network do nothing.
    const quint64 launch = ++m_launch;
    Reachability &monitor = Services::reachability();
    monitor.setStatusHandler(this, [this, launch](Reachability::Status status) {
        if (launch != m_launch || m_answeredLaunch == launch)
            return;
        m_answeredLaunch = launch;
        switch (status) {
        case Reachability::Status::Unknown:
            // Not knowing is not "no network": the player tries the source and says when it
            // cannot play it.
            jump();
            break;
        case Reachability::Status::NotReachable:
            // Without a network, only a finished download plays. Otherwise a status message shows
            // and the player stays unpresented, to be deleted at the next launch.
            if (m_state == XDownloadStateFinished)
                jump();
            else
                ProgressHUD::showInfoWithStatus(QStringLiteral("无可用网络"));
            break;
        case Reachability::Status::ReachableViaWWAN:
        case Reachability::Status::ReachableViaWiFi:
        case Reachability::Status::ReachableViaOther:
            jump();
            break;
        }
    });
    // The handler is installed before monitoring starts, so every report already carries this
    // launch's number.
    monitor.startMonitoring();
}

void PlayViewController::jump()
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    ViewController *root = window ? window->rootViewController() : nullptr;
    // Returns without presenting when there is no key window, no root screen, or the player was
    // deleted.
    ZT_ASSERT(root && m_video, return );
    root->presentViewController(m_video, true);
}
