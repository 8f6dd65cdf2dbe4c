#pragma once

#include "shell/screens/qduitableviewcontroller.h"

#include <QList>
#include <QSet>
#include <QSharedPointer>

#include <functional>

class QDCourse;
class QDPlan;

// The courses of a training plan, in two ways: 0 the plan's courses (the detail's courses tab),
// 1 its elective courses, with tick boxes whose ticked rows form the selection for buying
// courses. Required courses start ticked and cannot be unticked. A row opens the course's
// detail screen, told whether it may play videos and open chapters.
class QDCourseListViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDCourseListViewController)
public:
    using Courses = QList<QSharedPointer<QDCourse>>;

    explicit QDCourseListViewController(QWidget *parent = nullptr);

    const Courses &courses() const { return m_courses; }
    // Shows `courses` and starts the selection over from the required ones.
    void setCourses(const Courses &courses);
    qint64 fitilerSelected() const { return m_fitilerSelected; }
    void setFitilerSelected(qint64 mode) { m_fitilerSelected = mode; }
    bool selectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    const QSharedPointer<QDPlan> &plan() const { return m_plan; }
    void setPlan(const QSharedPointer<QDPlan> &plan) { m_plan = plan; }
    QString emptyStr() const { return m_emptyStr; }
    void setEmptyStr(const QString &text) { m_emptyStr = text; }
    // Runs after every change of the selection and after setCourses().
    void setOnCourseSelected(std::function<void()> action)
    {
        m_onCourseSelected = std::move(action);
    }
    // The ticked rows.
    const QSet<qsizetype> &set() const { return m_set; }

    // The tick box of `row`.
    void onTapSelect(qsizetype row);

    QString pageName() const override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs) override;

protected:
    void viewDidLoad() override;
    SXTableViewDataSource *makeDataSource(SXTableView *table) override;

private:
    void reloadRows();

    Courses m_courses;
    QSet<qsizetype> m_set;
    qint64 m_fitilerSelected = 0;
    bool m_selectable = false;
    QSharedPointer<QDPlan> m_plan;
    QString m_emptyStr;
    std::function<void()> m_onCourseSelected;
};
