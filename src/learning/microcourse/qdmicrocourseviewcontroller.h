#pragma once

#include "kit/list/runningrequest.h"
#include "learning/microcourse/qdmicrocourseviewmodel.h"
#include "shell/screens/qduitableviewcontroller.h"

#include <QSharedPointer>

class MicroCourseListModel;

// The micro-courses of one channel ("<channel>微课列表"): asked for afresh every time the list
// comes on screen (so counts changed on a micro-course page show on the way back) and at every
// pull. A row opens the micro-course page; its like button likes the micro-course.
class QDMicroCourseViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMicroCourseViewController)
    Q_PROPERTY(QString course_id READ course_id WRITE setCourse_id)
    Q_PROPERTY(QString ChannleName READ ChannleName WRITE setChannleName)
public:
    static constexpr char kEmptyText[] = "暂无内容";

    explicit QDMicroCourseViewController(QWidget *parent = nullptr);

    // The channel id.
    QString course_id() const { return m_courseId; }
    void setCourse_id(const QString &courseId) { m_courseId = courseId; }
    QString ChannleName() const { return m_channelName; }
    void setChannleName(const QString &name) { m_channelName = name; }

    QString pageName() const override;
    bool needPull2Refresh() const override { return true; }
    bool needLoadMore() const override { return true; }
    SXViewModel *viewModel() override;

    void reloadData() override;
    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs) override;

    QSharedPointer<MicroCourseListModel> courseAt(int row) const;

signals:
    void listLoaded(bool ok);
    void likeFinished(bool ok);

protected:
    void viewWillAppear(bool animated) override;

private:
    void onTapLike(int row);

    QString m_courseId;
    QString m_channelName;
    QDMicroCourseViewModel *m_viewModel = nullptr;
    RunningRequest m_listRequest {this};
};
