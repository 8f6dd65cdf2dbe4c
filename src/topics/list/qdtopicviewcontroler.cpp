#include "topics/list/qdtopicviewcontroler.h"

#include "kit/cache/sximagecache.h"
#include "kit/list/sxtableview.h"
#include "platform/core/notificationcenter.h"
#include "platform/services/services.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/reply/xreplyview.h"
#include "shell/screens/screenopener.h"
#include "shell/share/sharepicture.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "topics/detail/qdtopicdetailviewcontroller.h"
#include "topics/list/groupedbackground.h"
#include "topics/list/qdtopiccell.h"
#include "topics/list/qdtopicfootercell.h"
#include "topics/list/sxtopicdatasource.h"
#include "topics/list/topicshare.h"
#include "topics/list/topicstyle.h"
#include "topics/topicnotifications.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QSet>

#include <limits>

QDTopicViewControler::QDTopicViewControler(QWidget *parent)
    : SXTableViewController(parent)
{
    setLoadsContent(true);
}

QDTopicViewControler::~QDTopicViewControler() = default;

void QDTopicViewControler::setCommonChannel(const QSharedPointer<QDCommonChannel> &channel)
{
    m_commonChannel = channel;
    topicViewModel()->setChannelId(channel ? channel->id : QString());
}

QDTopicViewModel *QDTopicViewControler::makeViewModel()
{
    return new QDTopicViewModel(this);
}

QDTopicViewModel *QDTopicViewControler::topicViewModel()
{
    if (!m_viewModel) {
        m_viewModel = makeViewModel();
        setViewModel(m_viewModel);
    }
    return m_viewModel;
}

SXTableViewDataSource *QDTopicViewControler::makeDataSource(SXTableView *table)
{
    return new SXTopicDataSource(table, this);
}

QString QDTopicViewControler::pageName() const
{
    return QDPageNames::bbsList(m_commonChannel ? m_commonChannel->name : QString());
}

void QDTopicViewControler::viewDidLoad()
{
    SXTableViewController::viewDidLoad();
    auto *compose = new BarButtonItem(
        QIcon(QPixmap::fromImage(SXImageCache::imageNamed(QStringLiteral("pen_review_article")))),
        this);
    connect(compose, &BarButtonItem::triggered, this, &QDTopicViewControler::rightAction);
    navigationItem()->setRightBarButtonItem(compose);

    NotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(kNewFeedDidPost), this, [this](const auto &) { reloadData(); });

    setGroupedBackground(tableView());

    m_replayView = new XReplyView(rect(), this);
    m_replayView->inputSpanView()->inputView()->setPlaceholderText(
        QString::fromUtf8(kReplyPlaceholder));
    m_replayView->setSendBlock([this](const QString &text) { sendReply(text); });

    topicViewModel()->loadCache([this](const ATCModelList &) { reloadTableView(); });
    reloadData();
}

void QDTopicViewControler::viewWillAppear(bool animated)
{
    SXTableViewController::viewWillAppear(animated);
    m_pageLog.begin(pageName());
    // Counts raised on a topic page show when the list comes back.
    tableView()->reloadData();
}

void QDTopicViewControler::viewWillDisappear(bool animated)
{
    SXTableViewController::viewWillDisappear(animated);
    m_pageLog.end();
}

void QDTopicViewControler::reloadData()
{
    if (RefreshControl *refresh = refreshView(); refresh && !refresh->isRefreshing())
        refresh->beginRefreshing();
    if (loadMoreControl() && loadMoreControl()->isLoading())
        loadMoreControl()->finishLoading(); // the first page replaces what it would add
    topicViewModel()->loadData([this](const ATCModelList &objs, const std::optional<SXError> &e) {
        reloadTableView();
        if (RefreshControl *refresh = refreshView())
            refresh->endRefreshing();
        if (!objs.isEmpty()) {
            if (qSharedPointerObjectCast<QDTopic>(objs.first()) && m_commonChannel)
                setTitle(m_commonChannel->name);
            hideError(this);
        } else {
            showError(this, QString::fromUtf8(kEmptyText));
        }
        markContentLoaded();
        emit topicsLoaded(!e);
    });
}

void QDTopicViewControler::onRefresh()
{
    // A pull cancels a load-more that runs; its footer stops with it.
    if (loadMoreControl() && loadMoreControl()->isLoading())
        loadMoreControl()->finishLoading();
    SXTableViewController::onRefresh();
}

SXCellSections QDTopicViewControler::buildCellObjes(const ATCModelList &objs)
{
    // Heights of topics no longer listed go, so no later object can take over their address.
    QSet<const QObject *> listed;
    listed.reserve(objs.size());
    for (const ATCModelPtr &obj : objs)
        listed.insert(obj.data());
    for (auto it = m_heights.begin(); it != m_heights.end();)
        it = listed.contains(it.key()) ? std::next(it) : m_heights.erase(it);
    return topicSections(objs);
}

SXCellSections QDTopicViewControler::topicSections(const ATCModelList &objs)
{
    SXCellSections sections;
    sections.reserve(objs.size());
    for (const ATCModelPtr &obj : objs)
        sections.append({SXCellObjMake<QDTopicCell>(obj), SXCellObjMake<QDTopicFooterCell>(obj)});
    return sections;
}

void QDTopicViewControler::showLoadedMore(const ATCModelList &objs)
{
    // A page costs its own rows: the rows shown stay when the list still starts with them
    // (a section per topic, the last one shown in its place), else everything is rebuilt.
    const int shown = dataSource()->sectionCount();
    const bool extendsShown
        = shown <= objs.size() && (shown == 0 || topicAt({shown - 1, 0}) == objs.at(shown - 1));
    if (!extendsShown) {
        reloadTableView();
        return;
    }
    if (objs.size() > shown)
        appendTableView(topicSections(objs.mid(shown)));
}

qreal QDTopicViewControler::heightForRow(TableView *table, const IndexPath &path)
{
    const SXCellObj *row = dataSource()->objectAtIndexPath(path);
    if (!row || row->identifier != row->clazz.name
        || row->clazz.name != QLatin1String(QDTopicCell::staticMetaObject.className()))
        return SXTableViewController::heightForRow(table, path);
    // A topic's text and pictures never change while listed: its height is measured once per
    // width.
    const qreal width = table->viewport()->width();
    MeasuredHeight &known = m_heights[row->content.data()];
    if (known.width != width) {
        known.width = width;
        known.height = QDTopicCell::heightForContent(row->content, width, {});
        ++m_measuredHeights;
    }
    return known.height;
}

qreal QDTopicViewControler::heightForHeader(TableView *, int)
{
    return TopicStyle::kSectionHeaderHeight;
}

qreal QDTopicViewControler::heightForFooter(TableView *, int)
{
    return std::numeric_limits<double>::min();
}

QSharedPointer<QDTopic> QDTopicViewControler::topicAt(const IndexPath &path)
{
    const SXCellObj *row = dataSource()->objectAtIndexPath(path);
    return row ? qSharedPointerObjectCast<QDTopic>(row->content) : nullptr;
}

void QDTopicViewControler::didSelectRow(TableView *table, const IndexPath &path)
{
    if (const auto topic = topicAt(path))
        showTopicDetail(topic, true);
    table->deselectRow(path);
}

void QDTopicViewControler::showTopicDetail(const QSharedPointer<QDTopic> &topic, bool animated)
{
    NavigationController *nav = navigationController();
    if (!nav || !topic)
        return;
    auto *detail = new QDTopicDetailViewController;
    detail->setTopic(topic);
    detail->setViewModel(topicViewModel());
    nav->pushViewController(detail, animated);
}

void QDTopicViewControler::sxtableView(
    SXTableView *, SXTableViewCell *cell, const QByteArray &action, const QVariantList &)
{
    const auto topic = topicAt(cell->indexPath());
    if (!topic)
        return;
    if (action == "onWatch") {
        showTopicDetail(topic, true);
    } else if (action == "onReply") {
        if (!check_login(this))
            return;
        m_replyPostId = topic->id;
        m_replayView->cleanText();
        m_replayView->show();
    } else if (action == "onUp") {
        onUp(topic);
    } else if (action == "onShare") {
        shareContent(topic);
    }
}

void QDTopicViewControler::onUp(const QSharedPointer<QDTopic> &topic)
{
    if (topic->has_voted || !check_login(this))
        return;
    topicViewModel()->like(topic->id, [this, topic](bool ok) {
        // A failed like shows nothing; the topic stays not liked, to be tried again.
        if (ok) {
            topic->has_voted = true;
            tableView()->reloadData();
        }
        emit likeFinished(ok);
    });
}

void QDTopicViewControler::sendReply(const QString &text)
{
    if (text.isEmpty())
        return;
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    topicViewModel()->postComment(m_replyPostId, text, [this](bool ok, const QString &errorText) {
        if (!ok) {
            ProgressHUD::showErrorWithStatus(errorText); // the text stays in the overlay
        } else {
            ProgressHUD::dismiss();
            m_replayView->dismiss();
            tableView()->reloadData();
        }
        emit replyFinished(ok);
    });
}

void QDTopicViewControler::rightAction()
{
    if (!check_login(this))
        return;
    ScreenOpener::push(this, QStringLiteral("QDPostViewController"),
        {{QStringLiteral("moduleId"), topicViewModel()->FModuleId()},
            {QStringLiteral("moduleName"), topicViewModel()->FModule()}});
}

void QDTopicViewControler::shareContent(const QSharedPointer<QDTopic> &topic)
{
    if (!topic)
        return;
    m_shareTopic = topic;
    m_data.clear();
    // One fetch at a time: a second tap drops the answer of the first.
    delete m_pictureFetch.data();
    m_pictureFetch = new QObject(this);
    SharePicture::fetch(
        TopicShare::pictureUrl(*topic), m_pictureFetch, [this](const QByteArray &picture) {
            m_pictureFetch->deleteLater();
            m_data = picture;
            if (m_vc)
                return;
            m_vc = new ShareViewMenu(rect(), this);
            m_vc->setDelegate(this);
            m_vc->show();
            m_vc->raise();
            emit shareMenuShown();
        });
}

void QDTopicViewControler::shareTo(const char *target)
{
    if (m_shareTopic) {
        const QString name = QString::fromLatin1(target);
        Services::share().share(name, TopicShare::contentFor(name, *m_shareTopic, m_data), this,
            this, [this] { removeShareView(); });
    }
    removeShareView();
}

void QDTopicViewControler::shareSinClick()
{
    shareTo(ShareClient::kSina);
}

void QDTopicViewControler::shareWinXinClick()
{
    shareTo(ShareClient::kWeChatSession);
}

void QDTopicViewControler::shareWinXinFrinedClick()
{
    shareTo(ShareClient::kWeChatTimeline);
}

void QDTopicViewControler::shareQQClick()
{
    shareTo(ShareClient::kQQ);
}

void QDTopicViewControler::shareQQZoneClick()
{
    shareTo(ShareClient::kQZone);
}

void QDTopicViewControler::shareMessagedClick()
{
    shareTo(ShareClient::kEmail);
}

void QDTopicViewControler::removeShareView()
{
    if (!m_vc)
        return;
    m_vc->setDelegate(nullptr);
    m_vc->hide();
    m_vc->deleteLater();
    m_vc = nullptr;
}

void QDTopicViewControler::mousePressEvent(QMouseEvent *event)
{
    SXTableViewController::mousePressEvent(event);
    removeShareView();
}
