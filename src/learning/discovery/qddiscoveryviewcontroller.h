#pragma once

#include "shell/screens/qduitableviewcontroller.h"

class QDCommonChannel;

// The discovery screen ("发现页面"): the discovery channels of the cached start-up modules
// ("discovery_area", read once when the screen loads), each opening its board channel, and for
// a learner without a bound internal account the entry "培训计划", which leads to the training
// plans, to binding an internal account, or to signing in first.
class QDDiscoveryViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDDiscoveryViewController)
public:
    explicit QDDiscoveryViewController(QWidget *parent = nullptr);

    QList<QSharedPointer<QDCommonChannel>> data() const { return m_data; }

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

    // The rows for a modules value and whether the learner has a bound internal account.
    static QList<QSharedPointer<QDCommonChannel>> rowsFor(
        const QJsonValue &modules, bool hasInternalUser);

protected:
    void viewDidLoad() override;

private:
    void openTraining();

    QList<QSharedPointer<QDCommonChannel>> m_data;
};
