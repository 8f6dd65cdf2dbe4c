#pragma once

#include "learning/download/xdownloadmanagerlistener.h"
#include "shell/screens/qdviewcontroller.h"

#include <QPointer>

class QDDownloadListViewController;
class SegmentedControl;
class _QDDiskSpaceBar;

// "我的下载": the learner's chapter downloads by course in two lists, unfinished and finished,
// switched by a segmented control, with an edit button for deleting and the storage bar at the
// bottom.
class QDDownloadsViewController final : public QDViewController, public XDownloadManagerListener
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDDownloadsViewController)
public:
    static constexpr int kSegmentStrip = 44;

    explicit QDDownloadsViewController(QWidget *parent = nullptr);
    ~QDDownloadsViewController() override;

    SegmentedControl *segment() const { return m_segment; }
    QDDownloadListViewController *unFinishVc() const { return m_unFinishVc; }
    QDDownloadListViewController *finishedVc() const { return m_finishedVc; }
    _QDDiskSpaceBar *spaceBar() const { return m_spaceBar; }

    void onSelect(int index);
    void onTapEdit();

    // XDownloadManagerListener
    void x_downloaderProgress(DownloadTask *handle, const QUrl &fileURL, quint64 receivedLength,
        quint64 totalLength, qint64 remainingTime, double progress) override;
    void x_downloaderCancleDownload(DownloadTask *handle, const QUrl &url) override;
    void x_downloadRemoveFile(const QUrl &url) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QDDownloadListViewController> m_unFinishVc;
    QPointer<QDDownloadListViewController> m_finishedVc;
    SegmentedControl *m_segment = nullptr;
    _QDDiskSpaceBar *m_spaceBar = nullptr;
};
