#pragma once

#include "platform/ui/table/tableview.h"
#include "shell/screens/qdviewcontroller.h"

#include <QList>
#include <QSharedPointer>

#include <functional>

class QDExamInfo;
class QDExamItem;

// The exams tab of a plan's detail: one row per exam with its status, duration, pass mark, days
// left and attempts left. The go button of an exam that can be taken asks "exam_status" and then
// starts a new attempt, continues the unfinished one, or restarts after submitting it; every way
// into a new attempt first asks "去考试将减少一次考试机会，您准备好了么?". The paper is loaded
// ("paper_info") and the exam screen pushed on the host's navigation stack.
class QDTrainExamInfoViewController final : public QDViewController,
                                            private TableViewDataSource,
                                            private TableViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTrainExamInfoViewController)
public:
    using Exams = QList<QSharedPointer<QDExamInfo>>;
    static constexpr char kEmptyText[] = "暂无考试信息";

    explicit QDTrainExamInfoViewController(QWidget *parent = nullptr);
    ~QDTrainExamInfoViewController() override;

    const Exams &examArr() const { return m_examArr; }
    // Shows the exams; none shows the placeholder "暂无考试信息".
    void setExamArr(const Exams &exams);

    TableView *tableView() const { return m_tableView; }

    // The go button of row `row`.
    void onTapGo(int row);
    // Loads the exam's paper and pushes the exam screen; with `confirm`, after the learner
    // agreed to spend an attempt.
    void pushExamViewControler(bool confirm, const QSharedPointer<QDExamInfo> &exam);

signals:
    // The exam screen was pushed for a loaded paper.
    void examOpened(const QSharedPointer<QDExamItem> &paper);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;

    void onExamStatus(
        const QSharedPointer<QDExamInfo> &exam, const QString &action, const QString &recordId);
    void loadPaper(const QSharedPointer<QDExamInfo> &exam);
    void restart(const QSharedPointer<QDExamInfo> &exam, const QString &recordId);
    // "去考试将减少一次考试机会…": `confirmed` runs on "确定" only.
    void confirmAttempt(const QSharedPointer<QDExamInfo> &exam, std::function<void()> confirmed);

    Exams m_examArr;
    TableView *m_tableView = nullptr;
};
