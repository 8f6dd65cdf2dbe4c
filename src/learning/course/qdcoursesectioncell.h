#pragma once

#include "kit/list/sxtableviewcell.h"
#include "learning/download/xdownloadmanagerlistener.h"

#include <QSharedPointer>
#include <QUrl>

class QDChapter;
class QLabel;
class _DownloadButton;

// One chapter of the chapter list: title, length, study state and the download button with the
// chapter's download state. Every row shown sets every part of the cell, so a reused cell never
// shows another chapter's state. The cell follows the transfer of its own chapter's video only.
class _QDCourseSectionCell final : public SXTableViewCell, public XDownloadManagerListener
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDCourseSectionCell)
public:
    static constexpr qreal kRowHeight = 60;
    static constexpr char kReuseIdentifier[] = "cell";

    using SXTableViewCell::SXTableViewCell;
    ~_QDCourseSectionCell() override;

    static qreal heightForContent(const SXContent &, qreal, const QVariant &) { return kRowHeight; }
    // `ext`: {"row", "allowChapter", "allowDownload"} of the list.
    void setContent(const SXContent &content, const QVariant &ext) override;
    void prepareForReuse() override;

    QSharedPointer<QDChapter> chapter() const { return m_chapter; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *progressTextLabel() const { return m_progressText; }
    QLabel *notPlayableLabel() const { return m_notPlayable; }
    _DownloadButton *downloadButton() const { return m_button; }

    // XDownloadManagerListener
    void x_downloaderProgress(
        DownloadTask *, const QUrl &fileURL, quint64, quint64, qint64, double progress) override;

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow(const QUrl &video);
    void showStudyState(const QString &status);
    void showDownloadState();

    QSharedPointer<QDChapter> m_chapter;
    QUrl m_followed;
    QLabel *m_name = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_progressText = nullptr;
    QLabel *m_notPlayable = nullptr;
    _DownloadButton *m_button = nullptr;
};
