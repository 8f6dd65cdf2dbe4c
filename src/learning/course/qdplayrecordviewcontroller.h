#pragma once

#include "api/model/course.h"
#include "shell/screens/qduitableviewcontroller.h"

#include <QList>
#include <QSharedPointer>

// The learner's recent study records ("最近学习记录"): the courses of the study history, each
// opening the course screen. Loaded when the screen loads and at every pull; with no records the
// placeholder "还没有记录" shows.
class QDPlayRecordViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDPlayRecordViewController)
public:
    static constexpr char kEmptyText[] = "还没有记录";

    explicit QDPlayRecordViewController(QWidget *parent = nullptr);

    bool needPull2Refresh() const override { return true; }
    QList<QSharedPointer<QDCourse>> list() const { return m_list; }

    void reloadData() override;
    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

signals:
    void recordsLoaded(bool ok);

protected:
    void viewDidLoad() override;

private:
    QList<QSharedPointer<QDCourse>> m_list;
};
