#pragma once

#include "shell/screens/qduitableviewcontroller.h"
#include "shell/screens/statictable.h"

class UserCenterHeader;

// The learner's own page: the header (picture, name, level) and rows that lead to the profile,
// the messages, the feedback chat and the settings. Registered also as "user_center".
class QDUserCenterViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDUserCenterViewController)
public:
    // Segue identifiers of the rows (the gated ones pass the login gate).
    static constexpr char kProfileSegue[] = "NeedLoginPushSegue";
    static constexpr char kMessagesSegue[] = "messages";
    static constexpr char kSettingsSegue[] = "settings";

    explicit QDUserCenterViewController(QWidget *parent = nullptr);
    ~QDUserCenterViewController() override;

    UserCenterHeader *header() const { return m_header; }

    void reloadData() override;
    // Opens the feedback chat with customer service.
    void setupController();

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    UserCenterHeader *m_header = nullptr;
    StaticRowPtr m_chatRow;
    QList<QList<StaticRowPtr>> m_sections;
};
