/*
 * Shows one topic's HTML in a WebView, with a reply bar and like button below it and a full-screen
 * reply overlay. viewDidLoad builds the widgets, fills them from the shared topic and fetches the
 * page when its HTML is empty. Actions from the page's scripts pass through perform to handlers,
 * each guarded by a flag, a set, a screen pointer or a timer so that a repeat does nothing while
 * the first is pending. Topic likes and replies go through the view model. A posted reply clears
 * the HTML and fetches the page again.
 */
#include "topics/detail/qdtopicdetailviewcontroller.h"

#include "api/net/qdmapinet.h"
#include "kit/categories/uiview_sideborder.h"
#include "platform/services/services.h"
#include "platform/services/urlopener.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "platform/web/webview.h"
#include "shell/reply/xreplyview.h"
#include "shell/screens/screenopener.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "shell/widgets/xbutton.h"
#include "topics/detail/topicpagehtml.h"
#include "topics/list/topicshare.h"
#include "topics/list/topicstyle.h"

#include <QPushButton>

namespace {

// The bottom bar's height. The web view takes everything above it.
constexpr int kBarHeight = 44;
// The like button takes this much of the bar's right end, and the fake input takes the rest.
constexpr int kLikeWidth = 90;
// Sent as the content type with both item likes and item reports.
constexpr quint64 kPageItemType = 1; // likes and reports of an item of a topic page
// How long the desktop's browser may take to come up with an outside link.
constexpr std::chrono::milliseconds kOutsideOpenTime {1500};

} // namespace

QDTopicDetailViewController::QDTopicDetailViewController(QWidget *parent)
    : QDViewController(parent)
{
    setLoadsContent(true);
}

QDTopicDetailViewController::~QDTopicDetailViewController()
{
    // The HUD is shared, so a spinner left by a request from this screen would otherwise outlive
    // it.
    ProgressHUD::dismiss();
}

QDTopicViewModel *QDTopicDetailViewController::viewModel() const
{
    // Made with this screen as parent, so it is deleted with the screen. The mutable QPointer
    // becomes null if an outside model is destroyed, and the next call then makes a fresh one.
    if (!m_viewModel)
        m_viewModel = new QDTopicViewModel(const_cast<QDTopicDetailViewController *>(this));
    return m_viewModel;
}

void QDTopicDetailViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setTitle(QStringLiteral("详情"));
    viewModel(); // the screen's own when none was given
    // A screen opened without a topic gets an empty one, whose id is empty.
    if (!m_topic)
        m_topic = QSharedPointer<QDTopic>::create();

    m_webView = new WebView(this);
    // Only the app's bridge speaks for the learner; the page's navigations never act.
    m_webView->setNavigationCheck([this](const WebNavigation &navigation) {
        return TopicLinkBridge::navigationPolicy(navigation, m_webView->documentUrl());
    });
    m_webView->setAppWorldMessageHandler([this](const QString &link) {
        perform(TopicLinkBridge::route(link, TopicShare::linkPrefix()));
    });
    connect(m_webView, &WebView::loadFinished, this, [this](bool ok) {
        // Every load, including the one with empty HTML before the fetch answers, pushes the
        // follow state into the page.
        setFollowStatues(m_topic->isFollow());
        // Only a load with the topic's HTML counts as loaded content. The first load of a topic
        // still being fetched does not.
        if (!m_topic->html.isEmpty())
            markContentLoaded();
        emit pageShown(ok);
    });

    m_bottomBar = new QWidget(this);
    m_bottomBar->setAutoFillBackground(true);
    m_inputFakeView = new QPushButton(QStringLiteral("写评论..."), m_bottomBar);
    m_inputFakeView->setFlat(true);
    m_inputFakeView->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
    connect(
        m_inputFakeView, &QPushButton::clicked, this, &QDTopicDetailViewController::onTapReplyFake);
    m_likeButton = new XButton(m_bottomBar);
    // The second name fills the Selected state, which setSelected shows once the topic is liked.
    m_likeButton->setImageWithNames({QStringLiteral("good_normal"), QStringLiteral("good_press")});
    connect(m_likeButton, &XButton::clicked, this, &QDTopicDetailViewController::onTapLike);
    UIViewSideBorder::setLeftBorder(
        m_inputFakeView, true, TopicStyle::borderColor(), QMarginsF(-8, 3, 0, 3), 1);

    // Covers the whole screen, and layoutSubviews keeps it sized and raised.
    m_replayView = new XReplyView(rect(), this);
    m_replayView->inputSpanView()->inputView()->setPlaceholderText(
        QString::fromUtf8(kReplyPlaceholder));
    // Replies go to the id the topic had when the screen loaded.
    m_replyTopicId = m_topic->id;
    m_replayView->setSendBlock([this](const QString &text) { sendReply(text); });

    // Made while the screen may already be showing: shown by hand.
    m_webView->show();
    m_bottomBar->show();
    layoutSubviews();
    fillData();
    loadData();
}

void QDTopicDetailViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutSubviews();
}

void QDTopicDetailViewController::layoutSubviews()
{
    // Resize events may arrive before viewDidLoad has made the widgets.
    if (!m_webView)
        return;
    const int w = width();
    const int h = height();
    m_webView->setGeometry(0, 0, w, h - kBarHeight);
    m_bottomBar->setGeometry(0, h - kBarHeight, w, kBarHeight);
    m_inputFakeView->setGeometry(0, 0, w - kLikeWidth, kBarHeight);
    m_likeButton->setGeometry(w - kLikeWidth, 0, kLikeWidth, kBarHeight);
    m_replayView->setGeometry(rect());
    // Raised so the overlay stays above the web view and the bar.
    m_replayView->raise();
}

void QDTopicDetailViewController::fillData()
{
    m_likeButton->setText(QString::number(m_topic->votes));
    m_likeButton->setSelected(m_topic->has_voted);
    QPalette palette = m_likeButton->palette();
    palette.setColor(QPalette::ButtonText,
        m_topic->has_voted ? TopicStyle::likeTitleSelectedColor() : QColor(Qt::lightGray));
    m_likeButton->setPalette(palette);
    // The script is set before the load, so the new page's world starts with the current follow
    // state.
    m_webView->setAppWorldScript(TopicLinkBridge::appWorldScript(m_topic->isFollow()));
    // Each call reloads the page, which fires loadFinished again.
    m_webView->loadHtml(TopicPageHtml::compose(m_topic->html));
}

void QDTopicDetailViewController::loadData()
{
    // A topic handed in with its HTML needs no fetch, and its loadFinished marks the content
    // loaded.
    if (!m_topic->html.isEmpty())
        return;
    ProgressHUD::show();
    QDMapiNet::getDetailTopic(m_topic->id, this,
        [this](SXNetOperation *, const QSharedPointer<QDTopic> &fetched, const QString &errorText) {
            // Success needs both a null error text and a non-null topic.
            const bool ok = errorText.isNull() && fetched;
            if (!ok) {
                // The topic keeps its counts and like state (shared with the list).
                ProgressHUD::showErrorWithStatus(errorText);
                // A failed fetch still marks the content loaded, and the placeholder page stays.
                markContentLoaded();
                emit topicLoaded(false);
                return;
            }
            ProgressHUD::dismiss();
            // Only these three fields are copied into the shared topic, so the list sees the new
            // counts.
            m_topic->votes = fetched->votes;
            m_topic->html = fetched->html;
            m_topic->has_voted = fetched->has_voted;
            fillData();
            emit topicLoaded(true);
        });
}

void QDTopicDetailViewController::setFollowStatues(bool followed)
{
    m_webView->runAppWorldJavaScript(TopicLinkBridge::followScript(followed), this);
}

void QDTopicDetailViewController::perform(const TopicLinkBridge::Action &action)
{
    using Kind = TopicLinkBridge::Action::Kind;
    // Reporting, liking an item and following need a login, while opening a topic or a link does
    // not. A guest's action is dropped after check_login offers the sheet.
    switch (action.kind) {
    case Kind::Report:
        if (check_login(this))
            reportItem(action.id);
        break;
    case Kind::LikeItem:
        if (check_login(this))
            likeItem(action.id);
        break;
    case Kind::ToggleFollow:
        if (check_login(this))
            toggleFollow(action.followed);
        break;
    case Kind::OpenTopic:
        openTopic(action.id);
        break;
    case Kind::OpenOutside:
        openOutside(action.url);
        break;
    case Kind::Nothing:
        break;
    }
}

void QDTopicDetailViewController::likeItem(const QString &id)
{
    // Guarded per item id, so different items can be liked at the same time.
    if (m_itemLikesRunning.contains(id))
        return;
    m_itemLikesRunning.insert(id);
    QDMapiNet::like(
        kPageItemType, id, this, [this, id](SXNetOperation *, bool ok, const QString &text) {
            m_itemLikesRunning.remove(id);
            if (!ok)
                ProgressHUD::showErrorWithStatus(text);
            emit itemLikeFinished(ok);
        });
}

void QDTopicDetailViewController::reportItem(const QString &id)
{
    NavigationController *nav = navigationController();
    // Nothing opens without a navigation controller, or while the previous report screen is still
    // on the stack.
    if (!nav || isStacked(m_reportScreen))
        return;
    ViewController *report = ScreenOpener::make(QStringLiteral("QDReportViewController"),
        {{QStringLiteral("contentType"), QVariant::fromValue<qulonglong>(kPageItemType)},
            {QStringLiteral("contentId"), id}});
    // A null screen from ScreenOpener leaves m_reportScreen as it was.
    if (!report)
        return;
    m_reportScreen = report;
    nav->pushViewController(report, true);
}

void QDTopicDetailViewController::openOutside(const QUrl &url)
{
    if (m_outsideOpening.isActive())
        return;
    // The empty callback means only isActive is used, as a 1.5 second guard against repeats.
    m_outsideOpening.start(kOutsideOpenTime, this, [] {});
    Services::urlOpener().openUrl(url);
}

bool QDTopicDetailViewController::isStacked(const QPointer<ViewController> &screen) const
{
    const NavigationController *nav = navigationController();
    // The QPointer becomes null once the pushed screen is destroyed, so a popped and deleted
    // screen no longer blocks.
    return screen && nav && nav->viewControllers().contains(screen.data());
}

void QDTopicDetailViewController::toggleFollow(bool followed)
{
    if (m_followRunning)
        return; // the control shows the state the running request leads to once it answers
    m_followRunning = true;
    auto done = [this, followed](SXNetOperation *, bool ok, const QString &errorText) {
        m_followRunning = false;
        if (ok)
            setFollowStatues(!followed);
        else
            ProgressHUD::showErrorWithStatus(errorText);
        emit followFinished(ok);
    };
    const QString id = m_topic->id;
    if (followed)
        QDMapiNet::unfollow_topic(id, this, done);
    else
        QDMapiNet::follow_topic(id, this, done);
}

void QDTopicDetailViewController::openTopic(const QString &id)
{
    // One fetch at a time, and none while the last opened topic is still on the stack.
    if (m_topicOpening || isStacked(m_topicScreen))
        return;
    m_topicOpening = true;
    ProgressHUD::show();
    QDMapiNet::getDetailTopic(id, this,
        [this, id](
            SXNetOperation *, const QSharedPointer<QDTopic> &fetched, const QString &errorText) {
            m_topicOpening = false;
            if (!errorText.isNull() || !fetched) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            // The fetched topic is given the id that was asked for.
            fetched->id = id;
            // No view model is set, so the new screen makes its own.
            auto *next = new QDTopicDetailViewController;
            next->setTopic(fetched);
            if (NavigationController *nav = navigationController()) {
                m_topicScreen = next;
                nav->pushViewController(next, true);
            } else {
                // Without a navigation controller the new screen has nowhere to go and is deleted.
                delete next;
            }
            ProgressHUD::dismiss();
        });
}

void QDTopicDetailViewController::onTapReplyFake()
{
    if (check_login(this))
        m_replayView->show();
}

void QDTopicDetailViewController::sendReply(const QString &text)
{
    // Empty text sends nothing and shows no HUD.
    if (text.isEmpty())
        return;
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    viewModel()->postComment(
        m_replyTopicId, text, [this, alive = QPointer(this)](bool ok, const QString &errorText) {
            if (!alive)
                return;
            if (!ok) {
                ProgressHUD::showErrorWithStatus(errorText);
            } else {
                ProgressHUD::dismiss();
                // The reply is posted: the overlay opens empty next time, so it cannot go twice.
                m_replayView->cleanText();
                m_replayView->dismiss();
                // With the HTML cleared, loadData fetches the page again instead of returning
                // early.
                m_topic->html.clear();
                loadData(); // the page comes again with the new reply
            }
            emit replyFinished(ok);
        });
}

void QDTopicDetailViewController::onTapLike()
{
    // One like per topic. Once it has counted, later taps do nothing.
    if (m_topic->has_voted || m_topicLikeRunning || !check_login(this))
        return;
    const qint64 before = m_topic->votes;
    // The button shows the like at once, before the answer, and a failure puts it back.
    m_likeButton->setSelected(true);
    m_topicLikeRunning = true;
    // The list's view model may answer after this screen is gone.
    viewModel()->like(m_topic->id, [this, alive = QPointer(this), before](bool ok) {
        if (!alive)
            return;
        m_topicLikeRunning = false;
        if (ok) {
            m_topic->has_voted = true;
            // Once, whether or not the list's view model raised the same topic already.
            m_topic->votes = before + 1;
            fillData();
        } else {
            m_likeButton->setSelected(m_topic->has_voted); // the like did not count
        }
        emit likeFinished(ok);
    });
}
