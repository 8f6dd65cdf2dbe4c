/*
 * Declares the hub that shows the learner's topics, comments or followed topics, one at a time,
 * under a single segmented control.
 */
#pragma once

#include "shell/screens/qdviewcontroller.h"
#include "topics/mine/qdmycommentlistviewcontroller.h"
#include "topics/mine/qdmymaklistviewcontroller.h"
#include "topics/mine/qdmytopicviewcontroller.h"

#include <QPointer>

class SegmentedControl;

// The learner's own board content ("我的话题"): a three-way segment over the learner's topics,
// comments and favourites. Each switch builds the chosen list afresh.
class QDMyMediaViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMyMediaViewController)
public:
    explicit QDMyMediaViewController(QWidget *parent = nullptr);
    ~QDMyMediaViewController() override;

    SegmentedControl *segment() const { return m_segment; }
    QWidget *contentView() const { return m_contentView; }
    // These getters return null for any list not currently shown.
    QDMyTopicViewController *topicVC() const { return m_topicVC; }
    QDMyCommentListViewController *postVC() const { return m_postVC; }
    QDMyMakListViewController *markVC() const { return m_markVC; }

    // Public so callers can switch lists directly; 0, 1 and 2 are handled, and other values change
    // nothing.
    void onSelect(int index);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void takeOff(ViewController *child);
    void show(ViewController *child);

    SegmentedControl *m_segment = nullptr;
    // Parent of whichever child is showing; it covers the area under the segment.
    QWidget *m_contentView = nullptr;
    // Guarded pointers: once takeOff's deferred deletion runs, the member reads as null instead of
    // dangling.
    QPointer<QDMyTopicViewController> m_topicVC;
    QPointer<QDMyCommentListViewController> m_postVC;
    QPointer<QDMyMakListViewController> m_markVC;
};
