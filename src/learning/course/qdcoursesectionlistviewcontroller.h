#pragma once

#include "learning/download/xdownloadmanagerlistener.h"
#include "shell/screens/qduitableviewcontroller.h"

#include <QSharedPointer>

#include <functional>

class QDChapter;
class _DownloadButton;

// The chapter page of the course screen: one row per chapter with its title, length, study
// state and download button. Row taps and download taps go to the course screen through two
// callbacks; the list follows the download manager, and takes a chapter's new study state from
// the player when it closes ("QDplayCourseChapterBackNotion").
class QDCourseSectionListViewController final : public QDUITableViewController,
                                                public XDownloadManagerListener
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDCourseSectionListViewController)
public:
    // Codes of onDownload besides a row index (start the download).
    static constexpr qint64 kResume = -2;
    static constexpr qint64 kPause = -1;

    explicit QDCourseSectionListViewController(QWidget *parent = nullptr);
    ~QDCourseSectionListViewController() override;

    QList<QSharedPointer<QDChapter>> chapters() const { return m_chapters; }
    // Reloads the list.
    void setChapters(const QList<QSharedPointer<QDChapter>> &chapters);
    QString course_id() const { return m_courseId; }
    void setCourse_id(const QString &courseId) { m_courseId = courseId; }
    bool allowChapter() const { return m_allowChapter; }
    void setAllowChapter(bool allow) { m_allowChapter = allow; }
    bool allowDownload() const { return m_allowDownload; }
    void setAllowDownload(bool allow) { m_allowDownload = allow; }
    qint64 filterCourse() const { return m_filterCourse; }
    void setFilterCourse(qint64 filter) { m_filterCourse = filter; }
    void setOnSelected(std::function<void(qint64, const QSharedPointer<QDChapter> &)> block)
    {
        m_onSelected = std::move(block);
    }
    void setOnDownload(std::function<void(qint64, const QSharedPointer<QDChapter> &)> block)
    {
        m_onDownload = std::move(block);
    }
    // The chapter the player reported last.
    QSharedPointer<QDChapter> chapter() const { return m_chapter; }

    // Reloads the table.
    void fillData();
    // The download button's action.
    void DownloadStat(_DownloadButton *button);

    // TableViewDelegate
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    // SXTableViewDataSourceDelegate
    void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs) override;
    // XDownloadManagerListener
    void x_downloaderFinished(DownloadTask *handle, const QUrl &fileURL, const QString &filePath,
        const std::optional<DownloadError> &error, bool downloadFinished) override;

protected:
    void viewDidLoad() override;
    SXTableViewDataSource *makeDataSource(SXTableView *table) override;

private:
    void playBack(const QSharedPointer<QDChapter> &chapter);

    QList<QSharedPointer<QDChapter>> m_chapters;
    QString m_courseId;
    bool m_allowChapter = false;
    bool m_allowDownload = false;
    qint64 m_filterCourse = 0;
    std::function<void(qint64, const QSharedPointer<QDChapter> &)> m_onSelected;
    std::function<void(qint64, const QSharedPointer<QDChapter> &)> m_onDownload;
    QSharedPointer<QDChapter> m_chapter;
};
