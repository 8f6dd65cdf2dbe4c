#pragma once

#include "kit/model/atcmodel.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/table/collectionview.h"
#include "shell/screens/qdviewcontroller.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

class AutoSlideScrollView;
class ContinueLearningStrip;
class NewMessageButton;
class QDCommonChannel;
class QDIndexRecommendViewModel;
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
//
// The header shows the recommendation banner, or, for a learner with a bound internal account
// and a study history, the continue-learning strip of the latest course. Tiles, the bar buttons
// and the page's segues open the screens of the other parts of the app by their registry names.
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

    // The page's segue routes ("xuexi", "discover", "micro_course", "plan_list" and
    // "NeedLoginPushSegue"); registered with the screen.
    static void registerSegues();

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

    // What a tile opens (qdindexviewcontroller_openers.cpp): a reading tile the reading
    // service, a server channel its topic list (whatever its storyboardID), otherwise the
    // tile's storyboardID: "down", "feed", "read", or a registered screen's name.
    void selectEntry(const ATCModelPtr &entry);
    void goToTrain();
    void goToDown();
    void goToWeiKe();
    void goToCommonChannel(const QSharedPointer<QDCommonChannel> &channel);
    void goToReading();
    void goToFind();
    void goToFeed();
    // The course page of the latest course of the study history, when there is one.
    void onTapLeanContinue();
    // The reading service's sign-on link for the signed-in learner (or a guest), built anew.
    QUrl discoverUrl() const;

    // The header (qdindexviewcontroller_header.cpp): banner or continue-learning strip.
    void _layoutSubviews();
    // One banner page per recommendation held.
    void reloadHeader();
    // Whether the recommendations are missing or older than five minutes. They are missing too
    // while the store could not give the banner's snapshot and no load has succeeded since:
    // the refresh stamp then says nothing about what the banner shows.
    bool needRefresh() const;
    // What a tap on banner page `index` opens.
    void onTapBanner(int index);

    QDIndexRecommendViewModel *recommendViewModel() const { return m_recommendViewModel; }
    AutoSlideScrollView *banner() const { return m_banner; }
    ContinueLearningStrip *learnContinueView() const { return m_learnContinueView; }

    QDStartupSync *startupSync() const { return m_sync; }
    CollectionView *myCollectionView() const { return m_myCollectionView; }
    const ATCModelList &list_array() const { return m_list_array; }
    QWidget *headerView() const { return m_headerView; }
    XButton *userButton() const { return m_userButton; }
    NewMessageButton *messageButton() const { return m_messageButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool shouldPerformSegue(const QString &identifier, QObject *sender) override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    // CollectionViewDataSource / CollectionViewDelegate
    int numberOfItems(CollectionView *view, int section) override;
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override;
    QSizeF sizeForItem(CollectionView *view, const IndexPath &path) override;
    void didSelectItem(CollectionView *view, const IndexPath &path) override;

    void setUpNavigationItems();
    void setUpHeader();
    void updateHeaderHeight();
    void refreshRecommendations();
    // Tells the learner once when the app's store cannot be used; again after it has worked.
    void sayWhenStoreIsAway();
    bool pushScreen(const QString &identifier, const QVariantMap &inputs = {});

    QDStartupSync *m_sync;
    ATCModelList m_list_array;
    QWidget *m_headerView = nullptr;
    QDIndexRecommendViewModel *m_recommendViewModel = nullptr;
    AutoSlideScrollView *m_banner = nullptr;
    ContinueLearningStrip *m_learnContinueView = nullptr;
    QList<QPointer<QWidget>> m_pageViews; // the banner's pages, one per recommendation
    bool m_loadingRecommendations = false;
    bool m_snapshotUnread = false; // the store could not give the banner's snapshot
    bool m_toldStoreAway = false;
    CollectionView *m_myCollectionView = nullptr;
    XButton *m_userButton = nullptr;
    NewMessageButton *m_messageButton = nullptr;
    bool m_syncingAtLoad = false; // the view load started a synchronisation
};
