#pragma once

#include "topics/list/qdtopicviewcontroler.h"

// The learner's own topics ("my_topic"), paged like a board. The first page is kept on disk
// per signed-in account, so no learner sees another's topics under their own name; without an
// account nothing is kept.
class QDMyTopicViewModel final : public QDTopicViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMyTopicViewModel)
public:
    using QDTopicViewModel::QDTopicViewModel;

    void loadPageByOffset(const QString &cursor, PageComplete complete) override;
    QString keyForDiskCache() const override;
};

// The hub's first child: the learner's topics, each as its content row only, shown under the
// learner's current avatar and nickname.
class QDMyTopicViewController final : public QDTopicViewControler
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMyTopicViewController)
public:
    using QDTopicViewControler::QDTopicViewControler;

protected:
    SXCellSections topicSections(const ATCModelList &objs) override;
    QDTopicViewModel *makeViewModel() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QDPageLog m_ownPageLog;
};
