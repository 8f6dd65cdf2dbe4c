#pragma once

#include "api/model/home.h"
#include "kit/list/sxtableviewcontroller.h"
#include "shell/screens/qdpagenames.h"
#include "shell/share/shareviewmenu.h"
#include "topics/list/qdtopicviewmodel.h"

#include <QHash>
#include <QPointer>
#include <QSharedPointer>

class XReplyView;

// The board of one channel: each topic as a content row and a footer row (open, reply, like,
// share), newest first, from the disk snapshot at once and then from the server; pull to
// refresh, load more at the end, and a compose button that opens the editor. A new topic
// ("kNewFeedDidPost") reloads the first page.
class QDTopicViewControler : public SXTableViewController, public ShareViewMenuDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTopicViewControler)
    Q_PROPERTY(
        QSharedPointer<QDCommonChannel> commonChannel READ commonChannel WRITE setCommonChannel)
    Q_PROPERTY(QString FChannelId READ FChannelId WRITE setFChannelId)
public:
    static constexpr char kEmptyText[] = "暂无话题";
    static constexpr char kReplyPlaceholder[] = "评论(不超过500字)";

    explicit QDTopicViewControler(QWidget *parent = nullptr);
    ~QDTopicViewControler() override;

    QSharedPointer<QDCommonChannel> commonChannel() const { return m_commonChannel; }
    // Also gives the view model its channel.
    void setCommonChannel(const QSharedPointer<QDCommonChannel> &channel);
    // Kept for the home page's segue; the list reads its channel from commonChannel only.
    QString FChannelId() const { return m_FChannelId; }
    void setFChannelId(const QString &channelId) { m_FChannelId = channelId; }

    SXViewModel *viewModel() override { return topicViewModel(); }
    QDTopicViewModel *topicViewModel();

    bool needPull2Refresh() const override { return true; }
    bool needLoadMore() const override { return true; }
    TableView::Style tableViewStyle() const override { return TableView::Style::Grouped; }
    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    // Adds the rows of the page loaded after the others.
    void showLoadedMore(const ATCModelList &objs) override;
    // Loads the first page; the placeholder shows when no topic is held afterwards.
    void reloadData() override;

    XReplyView *replayView() const { return m_replayView; }
    ShareViewMenu *shareMenu() const { return m_vc; }
    QString replyPostId() const { return m_replyPostId; }

    // The compose button: the editor for this channel, once signed in.
    void rightAction();
    // Fetches the topic's picture, then opens the share panel.
    void shareContent(const QSharedPointer<QDTopic> &topic);
    void showTopicDetail(const QSharedPointer<QDTopic> &topic, bool animated);
    void removeShareView();

    // TableViewDelegate
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    qreal heightForHeader(TableView *table, int section) override;
    qreal heightForFooter(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    // SXTableViewDataSourceDelegate: the footer's actions.
    void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs) override;

    // ShareViewMenuDelegate
    void shareSinClick() override;
    void shareWinXinClick() override;
    void shareWinXinFrinedClick() override;
    void shareQQClick() override;
    void shareQQZoneClick() override;
    void shareMessagedClick() override;
    void shareCloseClick() override { removeShareView(); }

    // How many times a row height was measured (not answered from the cache).
    int measuredHeights() const { return m_measuredHeights; }

signals:
    void topicsLoaded(bool ok);
    void likeFinished(bool ok);
    void replyFinished(bool ok);
    void shareMenuShown();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;
    SXTableViewDataSource *makeDataSource(SXTableView *table) override;
    void onRefresh() override;
    virtual QDTopicViewModel *makeViewModel();
    virtual QString pageName() const;
    // The rows of `objs`: a content row and a footer row per topic, a section each.
    virtual SXCellSections topicSections(const ATCModelList &objs);
    QSharedPointer<QDTopic> topicAt(const IndexPath &path);

private:
    void sendReply(const QString &text);
    void onUp(const QSharedPointer<QDTopic> &topic);
    void shareTo(const char *target);

    struct MeasuredHeight
    {
        qreal width = -1;
        qreal height = 0;
    };

    QSharedPointer<QDCommonChannel> m_commonChannel;
    QString m_FChannelId;
    QDTopicViewModel *m_viewModel = nullptr;
    XReplyView *m_replayView = nullptr;
    QString m_replyPostId;
    QSharedPointer<QDTopic> m_shareTopic;
    QByteArray m_data;
    QPointer<ShareViewMenu> m_vc;
    QPointer<QObject> m_pictureFetch;
    QDPageLog m_pageLog;
    QHash<const QObject *, MeasuredHeight> m_heights;
    int m_measuredHeights = 0;
};
