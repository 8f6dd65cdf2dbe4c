#pragma once

#include "shell/screens/qdviewcontroller.h"
#include "training/exams/qdexamsheetspancontentview.h"

#include <QSharedPointer>

#include <functional>

class QDExamItem;
class QPushButton;
class XTagLabel;

// The answer sheet of an exam attempt: counters of answered, unanswered and marked questions
// with their colour keys, a grid of question numbers coloured by state (marked over answered
// over unanswered; a mark not yet acknowledged does not count), and "交卷". Every appearance
// rebuilds the grid and the counters from the paper. A tapped number goes to `selectAction`,
// the submit button to `submitAction`.
class QDExamSheetViewController final : public QDViewController,
                                        public QDExamSheetSpanContentViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamSheetViewController)
public:
    struct Counts
    {
        qsizetype answered = 0; // a non-empty answer, marked ones included
        qsizetype unanswered = 0;
        qsizetype marked = 0; // mark 2
    };

    explicit QDExamSheetViewController(QWidget *parent = nullptr);

    const QSharedPointer<QDExamItem> &examItem() const { return m_examItem; }
    void setExamItem(const QSharedPointer<QDExamItem> &paper) { m_examItem = paper; }
    void setSubmitAction(std::function<void()> action) { m_submitAction = std::move(action); }
    void setSelectAction(std::function<void(qsizetype)> action)
    {
        m_selectAction = std::move(action);
    }

    XTagLabel *doneLabel() const { return m_doneLabel; }
    XTagLabel *unDoneLabel() const { return m_unDoneLabel; }
    XTagLabel *markLabel() const { return m_markLabel; }
    QDExamSheetSpanContentView *contentView() const { return m_contentView; }
    QPushButton *submitButton() const { return m_submitButton; }

    // Rebuilds grid and counters on the next turn of the event loop (as every appearance does).
    void updateViews();
    // Rebuilds them now; answers the counts.
    Counts rebuild();

    void onTapSubmit();
    void spanContentViewDidSelect(qsizetype index) override;

signals:
    // The grid and the counters were rebuilt.
    void viewsUpdated();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutViews();

    QSharedPointer<QDExamItem> m_examItem;
    std::function<void()> m_submitAction;
    std::function<void(qsizetype)> m_selectAction;
    XTagLabel *m_doneLabel = nullptr;
    XTagLabel *m_unDoneLabel = nullptr;
    XTagLabel *m_markLabel = nullptr;
    QDExamSheetSpanContentView *m_contentView = nullptr;
    QPushButton *m_submitButton = nullptr;
};
