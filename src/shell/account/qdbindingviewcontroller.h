#pragma once

#include "shell/screens/qduitableviewcontroller.h"
#include "shell/screens/statictable.h"

class QLabel;

// The outside and internal accounts bound to the signed-in learner: Weibo, QQ and the internal
// (training) account, each marked "已绑定" once bound. A tap on an unbound row binds it.
class QDBindingViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDBindingViewController)
public:
    static constexpr qreal kSectionHeaderHeight = 30;

    explicit QDBindingViewController(QWidget *parent = nullptr);

    // The status labels of the three rows.
    QLabel *weiboLabel = nullptr;
    QLabel *qqLabel = nullptr;
    QLabel *internalLabel = nullptr;

    static QColor boundColor();

    void thirdPartyBindingSin();
    void thirdPartyBindingQQ();
    void thirdContineEducation();

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    static void markBound(QLabel *label);

    QList<StaticRowPtr> m_rows;
};
