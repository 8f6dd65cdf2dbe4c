#pragma once

#include "platform/download/downloaderror.h"

#include <QUrl>

#include <memory>
#include <optional>

class DownloadTask;

// Follows transfers of XDownloadManager. Every method is optional (the defaults do nothing).
// `handle` is the transfer, possibly null; listeners of this app do not use it. `fileURL` and
// `url` are the video URL.
//
// The manager holds listeners by identity only: a destroyed listener is never called again,
// even if it did not remove itself.
class XDownloadManagerListener
{
public:
    virtual ~XDownloadManagerListener();

    virtual void x_downloaderProgress(DownloadTask *handle, const QUrl &fileURL,
        quint64 receivedLength, quint64 totalLength, qint64 remainingTime, double progress);
    virtual void x_downloaderFinished(DownloadTask *handle, const QUrl &fileURL,
        const QString &filePath, const std::optional<DownloadError> &error, bool downloadFinished);
    virtual void x_downloaderStartDownload(DownloadTask *handle, const QUrl &url);
    virtual void x_downloaderCancleDownload(DownloadTask *handle, const QUrl &url);
    virtual void x_downloaderPauseDownload(DownloadTask *handle, const QUrl &url);
    virtual void x_downloadRemoveFile(const QUrl &url);

protected:
    XDownloadManagerListener();
    XDownloadManagerListener(const XDownloadManagerListener &) = delete;
    XDownloadManagerListener &operator=(const XDownloadManagerListener &) = delete;

private:
    friend class XDownloadManager;
    // Lives exactly as long as the listener; registries keep a weak reference to it.
    std::shared_ptr<const int> m_alive;
};
