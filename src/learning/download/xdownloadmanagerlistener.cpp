#include "learning/download/xdownloadmanagerlistener.h"

XDownloadManagerListener::XDownloadManagerListener()
    : m_alive(std::make_shared<const int>(0))
{ }

XDownloadManagerListener::~XDownloadManagerListener() = default;

void XDownloadManagerListener::x_downloaderProgress(
    DownloadTask *, const QUrl &, quint64, quint64, qint64, double)
{ }

void XDownloadManagerListener::x_downloaderFinished(
    DownloadTask *, const QUrl &, const QString &, const std::optional<DownloadError> &, bool)
{ }

void XDownloadManagerListener::x_downloaderStartDownload(DownloadTask *, const QUrl &)
{ }

void XDownloadManagerListener::x_downloaderCancleDownload(DownloadTask *, const QUrl &)
{ }

void XDownloadManagerListener::x_downloaderPauseDownload(DownloadTask *, const QUrl &)
{ }

void XDownloadManagerListener::x_downloadRemoveFile(const QUrl &)
{ }
