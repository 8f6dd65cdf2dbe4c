#pragma once

#include "kit/list/sxcellobj.h"
#include "learning/download/qddownloaditem.h"
#include "learning/download/xdownloadmanagerlistener.h"
#include "learning/download/xdownloadstate.h"
#include "learning/slides/webviewurlprotocol.h"
#include "shell/screens/qduitableviewcontroller.h"

#include <QSharedPointer>

#include <memory>
#include <optional>

class DownloadNetworkGate;
class PlayViewController;
class QDChapter;
class _DownloadButton;

// One list of the downloads page, by course: the chapters still downloading or paused
// (filter 0), or the finished ones (filter 1). Each course is a section: its course row, then
// its chapters. From the unfinished list the learner pauses and resumes, from the finished
// list plays offline; in editing mode both delete chapters or whole courses.
class QDDownloadListViewController final : public QDUITableViewController,
                                           public XDownloadManagerListener
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDDownloadListViewController)
public:
    static constexpr int kUnfinished = 0;
    static constexpr int kFinished = 1;

    explicit QDDownloadListViewController(QWidget *parent = nullptr);
    ~QDDownloadListViewController() override;

    qint64 filter() const { return m_filter; }
    void setFilter(qint64 filter) { m_filter = filter; }
    QString pageName() const override;

    QList<QDDownloadItem> sections() const { return m_sections; }
    QList<QList<QSharedPointer<QDChapter>>> rows() const { return m_rows; }

    // Builds the sections again from the download manager's course list (when the list loads;
    // a transfer that starts or ends updates only the rows of its video).
    void reloadList();
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    // Deletes the row (a course row deletes the chapters this list shows of that course); a
    // deleted chapter leaves the sections of every course that lists it.
    void commitDelete(const IndexPath &path);
    void onTapControlButton(_DownloadButton *button);
    PlayViewController *launcher() const { return m_launcher; }

    // TableViewDelegate
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    qreal heightForHeader(TableView *table, int section) override;
    qreal heightForFooter(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    // SXTableViewDataSourceDelegate
    void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs) override;
    // XDownloadManagerListener
    void x_downloaderProgress(DownloadTask *handle, const QUrl &fileURL, quint64 receivedLength,
        quint64 totalLength, qint64 remainingTime, double progress) override;
    void x_downloaderFinished(DownloadTask *handle, const QUrl &fileURL, const QString &filePath,
        const std::optional<DownloadError> &error, bool downloadFinished) override;
    void x_downloaderStartDownload(DownloadTask *handle, const QUrl &url) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    SXTableViewDataSource *makeDataSource(SXTableView *table) override;

private:
    // What changed in one section of the list.
    struct SectionChange
    {
        qsizetype section = 0;
        bool added = false;
        bool removed = false;
    };

    void showRows();
    void showSection(const SectionChange &change);
    void showTable();
    QList<SXCellObj> sectionRows(qsizetype section) const;
    bool keeps(XDownloadState state) const;
    // Brings the rows of the chapters of `video` up to date. `starting`: its transfer is being
    // started, and may not have made its file yet.
    void updateRowsOfVideo(const QUrl &video, bool starting);
    // Puts a chapter of the course at `course` in the course list into this list or takes it
    // out; answers the section to show again, none when the list neither shows nor showed it.
    std::optional<SectionChange> placeChapter(
        qsizetype course, const QVariantMap &chapter, bool shown);
    void playFinished(const QSharedPointer<QDChapter> &chapter, const QString &courseId);

    qint64 m_filter = kUnfinished;
    bool m_editing = false;
    QList<QDDownloadItem> m_sections;
    QList<QList<QSharedPointer<QDChapter>>> m_rows;
    PlayViewController *m_launcher = nullptr;
    DownloadNetworkGate *m_downloadGate = nullptr;
    std::unique_ptr<WebViewUrRLProtocol::Registration> m_slideImages;
};
