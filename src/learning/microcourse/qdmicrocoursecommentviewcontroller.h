#pragma once

#include "api/model/microcourse.h"
#include "learning/microcourse/qdmicrocoursecommentviewmodel.h"
#include "shell/screens/qduitableviewcontroller.h"

#include <QSharedPointer>

// The comments on a micro-course, a child list of the micro-course page: paged from the server,
// each liked with its up button and reported through the "report" segue of its more button.
class QDMicroCourseCommentViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMicroCourseCommentViewController)
    Q_PROPERTY(QSharedPointer<MicroCourseListModel> course READ course WRITE setCourse)
    Q_PROPERTY(bool pushStatus READ pushStatus WRITE setPushStatus)
public:
    static constexpr char kEmptyText[] = "来都来了，不如抢个沙发吧!";
    static constexpr char kReportSegue[] = "report";

    explicit QDMicroCourseCommentViewController(QWidget *parent = nullptr);
    ~QDMicroCourseCommentViewController() override;

    QSharedPointer<MicroCourseListModel> course() const { return m_course; }
    void setCourse(const QSharedPointer<MicroCourseListModel> &course) { m_course = course; }
    // Set when this list pushed a screen (the report screen); the page reads and clears it.
    bool pushStatus() const { return m_pushStatus; }
    void setPushStatus(bool pushStatus) { m_pushStatus = pushStatus; }

    bool needPull2Refresh() const override { return true; }
    bool needLoadMore() const override { return true; }
    SXViewModel *viewModel() override;
    QDMicroCourseCommentViewModel *commentViewModel();

    void reloadData() override;
    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs) override;
    void loadMoreDidTriggered(WLoadMore *loadMore) override;

signals:
    void commentsLoaded(bool ok);
    void likeFinished(bool ok);

protected:
    void viewDidLoad() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void onTapUp(int row);
    void showLoadError(const QString &errorText);

    QSharedPointer<MicroCourseListModel> m_course;
    bool m_pushStatus = false;
    QDMicroCourseCommentViewModel *m_viewModel = nullptr;
};
