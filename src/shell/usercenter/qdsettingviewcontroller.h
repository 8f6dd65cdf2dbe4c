#pragma once

#include "shell/screens/qduitableviewcontroller.h"
#include "shell/screens/statictable.h"

class QLabel;
class ToggleSwitch;

// Settings: the push-notification and mobile-network-download switches, the account's
// password and bindings, about, and signing out.
class QDSettingViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDSettingViewController)
public:
    // User defaults.
    static constexpr char kReceivePushKey[] = "kRceivePush";
    static constexpr char kAllowMobileDownloadKey[] = "kAllowMobileNetworkDownload";
    // Disk cache: the last account signed out here that had no internal account.
    static constexpr char kUserNameKey[] = "kUserNameKey";
    static constexpr int kSwitchSection = 2;
    static constexpr int kLogoutSection = 4;

    explicit QDSettingViewController(QWidget *parent = nullptr);

    QLabel *logoutLabel = nullptr;
    // The switches of the switch section, by row (tag): 0 push, 1 mobile-network downloads.
    ToggleSwitch *pushSwitch = nullptr;
    ToggleSwitch *mobileDownloadSwitch = nullptr;

    void onSwitchChange(int tag, bool on);

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void signOut();

    QList<QList<StaticRowPtr>> m_sections;
};
