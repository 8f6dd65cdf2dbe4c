#pragma once

#include "kit/model/atcmodel.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/table/collectionview.h"
#include "shell/screens/qdviewcontroller.h"

#include <QJsonObject>
#include <QJsonValue>

class NewMessageButton;
class QDStartupSync;
class XButton;

// The home page: the header for the banner and a two-column grid of entry tiles built from the
// modules of the start-up synchronisation, which this screen drives (QDStartupSync):
//  - at view load, when the stored build of the app is below the stored minimum;
//  - on every appearance, when the token is missing or has run out, or no chat identity is
//    stored;
//  - after every sign-in and sign-out.
// A reply's latest version shows the update prompt; its modules rebuild the grid, which
// otherwise comes from the cache (per account, "ModuleList" for a guest). The analytics page
// is "已登录首页" or "未登录首页" by the sign-in state.
class QDIndexViewController final : public QDViewController,
                                    private CollectionViewDataSource,
                                    private CollectionViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDIndexViewController)
public:
    explicit QDIndexViewController(QWidget *parent = nullptr);
    ~QDIndexViewController() override;

    QString pageName() const override;

    // Runs one synchronisation; quiet: no update prompt.
    void loadMessage(bool quiet);
    // The update prompt for a reply's latest version (`reply` is the whole reply).
    void version(const QJsonObject &latest, const QJsonObject &reply, qint32 app, qint32 min);
    // Stores a reply: the token record and the modules, and rebuilds the grid.
    void loadToken(const QJsonObject &reply);
    void onUserStateChange(const NotificationCenter::Notification &notification);
    // Rebuilds the grid's entries from a modules value and reloads the grid.
    void fillModuleList(const QJsonValue &modules);

    // Navigation-bar openers: the user centre, and the inbox behind the login gate.
    void onTapUserCenter();
    void onTapUserMessage();

    QDStartupSync *startupSync() const { return m_sync; }
    CollectionView *myCollectionView() const { return m_myCollectionView; }
    const ATCModelList &list_array() const { return m_list_array; }
    QWidget *headerView() const { return m_headerView; }
    XButton *userButton() const { return m_userButton; }
    NewMessageButton *messageButton() const { return m_messageButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // CollectionViewDataSource / CollectionViewDelegate
    int numberOfItems(CollectionView *view, int section) override;
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override;
    QSizeF sizeForItem(CollectionView *view, const IndexPath &path) override;

    void setUpNavigationItems();
    void updateHeaderHeight();
    void pushScreen(const QString &identifier);

    QDStartupSync *m_sync;
    ATCModelList m_list_array;
    QWidget *m_headerView = nullptr;
    CollectionView *m_myCollectionView = nullptr;
    XButton *m_userButton = nullptr;
    NewMessageButton *m_messageButton = nullptr;
    bool m_syncingAtLoad = false; // the view load started a synchronisation
};
