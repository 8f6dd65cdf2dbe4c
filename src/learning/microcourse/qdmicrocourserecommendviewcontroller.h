#pragma once

#include "kit/list/runningrequest.h"
#include "kit/list/weakdelegate.h"
#include "shell/screens/qduitableviewcontroller.h"

#include <QList>
#include <QSharedPointer>

class MicroCourseListModel;
class QDMicroCourseRecommentModel;

// Told which recommended micro-course the learner chose.
class QDMicroCourseRecommendDeleagte
{
public:
    virtual ~QDMicroCourseRecommendDeleagte() = default;
    // A micro-course built from the chosen recommendation (it carries no description).
    virtual void MCRrcommendDidSelect(const QSharedPointer<MicroCourseListModel> &course)
    {
        Q_UNUSED(course);
    }
};

// Micro-courses like the one of the page ("猜你喜欢列表"), a child list of the micro-course
// page: loaded when it loads and at every pull; a row hands its micro-course to the delegate.
class QDMicroCourseRecommendViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMicroCourseRecommendViewController)
    Q_PROPERTY(QString FID READ FID WRITE setFID)
public:
    static constexpr char kEmptyText[] = "暂无内容";

    explicit QDMicroCourseRecommendViewController(QWidget *parent = nullptr);

    QString FID() const { return m_fid; }
    void setFID(const QString &fid) { m_fid = fid; }
    template<class D> void setDelegate(D *delegate) { m_delegate.set(delegate); }
    QList<QSharedPointer<QDMicroCourseRecommentModel>> recommendations() const
    {
        return m_recommendations;
    }

    bool needPull2Refresh() const override { return true; }
    void reloadData() override;
    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

signals:
    void recommendationsLoaded(bool ok);

protected:
    void viewDidLoad() override;

private:
    QString m_fid;
    WeakDelegate<QDMicroCourseRecommendDeleagte> m_delegate;
    QList<QSharedPointer<QDMicroCourseRecommentModel>> m_recommendations;
    RunningRequest m_request {this};
};
