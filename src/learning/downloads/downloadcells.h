#pragma once

#include "kit/list/sxtableviewcell.h"

#include <QUrl>

class QLabel;
class QPushButton;
class _DownloadButton;

// What a course row of the download lists shows.
class DownloadCourseRow final : public QObject
{
    Q_OBJECT
public:
    QString courseId;
    QString courseName;
    QUrl courseImageUrl;
    qsizetype files = 0;
};

// Both download rows offer "删除" while their list is in editing mode; a tap reports "delete".
// `ext` of both: {"filter", "editing", "section"} of the list.

// A course of the download lists: picture, name and "共N个文件".
class _QDDownloadSessionCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDDownloadSessionCell)
public:
    static constexpr qreal kRowHeight = 90;

    using SXTableViewCell::SXTableViewCell;
    static qreal heightForContent(const SXContent &, qreal, const QVariant &) { return kRowHeight; }
    void setContent(const SXContent &content, const QVariant &ext) override;

    QLabel *myImageView() const { return m_image; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *detailLabel() const { return m_detail; }
    QPushButton *deleteButton() const { return m_delete; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_image = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_detail = nullptr;
    QPushButton *m_delete = nullptr;
};

// A chapter of the download lists: title, progress bar and percentage, and in the unfinished
// list the pause/resume button. A row follows the progress notification of its own video only.
class _QDDownloadCourseCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDDownloadCourseCell)
public:
    static constexpr qreal kRowHeight = 46;

    using SXTableViewCell::SXTableViewCell;
    ~_QDDownloadCourseCell() override;
    static qreal heightForContent(const SXContent &, qreal, const QVariant &) { return kRowHeight; }
    void setContent(const SXContent &content, const QVariant &ext) override;
    void prepareForReuse() override;

    // The notification that carries the progress of `url`'s download.
    static QString progressNotificationName(const QUrl &url);
    QUrl observerUrl() const { return m_observerUrl; }
    void setObserverUrl(const QUrl &url);
    void updateProgress(double progress);

    QLabel *nameLabel() const { return m_name; }
    double progress() const { return m_progress; }
    QLabel *progressLabel() const { return m_progressLabel; }
    _DownloadButton *controlButton() const { return m_control; }
    QPushButton *deleteButton() const { return m_delete; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showProgress(double progress);

    QUrl m_observerUrl;
    double m_progress = 0;
    QLabel *m_name = nullptr;
    QLabel *m_progressLabel = nullptr;
    _DownloadButton *m_control = nullptr;
    QPushButton *m_delete = nullptr;
};
