#pragma once

#include "learning/download/xdownloadstate.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QUrl>

#include <functional>

class QDChapter;
class QDCourseInfo;
class VideoViewController;

// Launches the player for a chapter or a course preview. It plays the downloaded file when the
// chapter's download finished, else the stream; asks the network monitor once per launch; and
// presents the player from the window's root screen. The course screen and the download list
// each keep one launcher.
class PlayViewController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayViewController)
public:
    explicit PlayViewController(QObject *parent = nullptr);
    ~PlayViewController() override;

    // The course of the next launch (the course screen sets it before each one).
    void setCourseInfo(const QSharedPointer<QDCourseInfo> &info) { m_courseInfo = info; }
    QSharedPointer<QDCourseInfo> courseInfo() const { return m_courseInfo; }
    // Called after every merge of the course's progress during playback.
    void setRefreshBlock(std::function<void()> block) { m_refreshBlock = std::move(block); }

    // Nothing happens for an empty `video`. `chapter` is null for a course preview.
    void playMovie(
        const QUrl &video, const QSharedPointer<QDChapter> &chapter, const QString &courseId);
    void refreshTableView();

    VideoViewController *video() const;
    XDownloadState state() const { return m_state; }

private:
    void startMonitoring();
    void jump();

    QSharedPointer<QDCourseInfo> m_courseInfo;
    std::function<void()> m_refreshBlock;
    QPointer<VideoViewController> m_video;
    XDownloadState m_state = XDownloadStateNone;
    // The launch waiting for the network monitor's answer.
    quint64 m_launch = 0;
    quint64 m_answeredLaunch = 0;
};
