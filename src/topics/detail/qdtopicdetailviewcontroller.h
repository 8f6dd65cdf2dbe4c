#pragma once

#include "api/model/board.h"
#include "platform/core/clocktimer.h"
#include "shell/screens/qdviewcontroller.h"
#include "topics/detail/topiclinkbridge.h"
#include "topics/list/qdtopicviewmodel.h"

#include <QPointer>
#include <QSet>
#include <QSharedPointer>

class QPushButton;
class WebView;
class XButton;
class XReplyView;

// The page of one topic ("详情"): the server's HTML of the topic and its replies, the topic's
// like button and a reply bar under it. No script of the page runs (TopicPageHtml); the app's
// own scripts run beside the page in a world of their own and draw the follow state and hear
// the learner: report and like a page item, follow the topic, open another topic, open an
// outside link, each only when the learner activates its control (TopicLinkBridge), and each
// one at a time: a second activation while the first one's request, screen or outside link is
// on its way does nothing.
//
// Opened by name with the inputs "topic" (at least its id) and "viewModel" (the list's, so
// likes and replies raise its counts; without one the screen makes a fresh one, with no
// channel). A topic without its page is fetched on opening.
class QDTopicDetailViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTopicDetailViewController)
    Q_PROPERTY(QSharedPointer<QDTopic> topic READ topic WRITE setTopic)
    Q_PROPERTY(QDTopicViewModel *viewModel READ viewModel WRITE setViewModel)
public:
    static constexpr char kReplyPlaceholder[] = "评论(不超过500字)";

    explicit QDTopicDetailViewController(QWidget *parent = nullptr);
    ~QDTopicDetailViewController() override;

    QSharedPointer<QDTopic> topic() const { return m_topic; }
    void setTopic(const QSharedPointer<QDTopic> &topic) { m_topic = topic; }
    // Not owned when set from outside; the screen's own otherwise.
    QDTopicViewModel *viewModel() const;
    void setViewModel(QDTopicViewModel *viewModel) { m_viewModel = viewModel; }

    WebView *webView() const { return m_webView; }
    XButton *likeButton() const { return m_likeButton; }
    QPushButton *inputFakeView() const { return m_inputFakeView; }
    XReplyView *replayView() const { return m_replayView; }

    void onTapReplyFake();
    void onTapLike();
    // Does what the bridge decided for a control the learner activated.
    void perform(const TopicLinkBridge::Action &action);

signals:
    // The topic's page was fetched (or the fetch failed).
    void topicLoaded(bool ok);
    // The web view finished a load and the follow state went into the page.
    void pageShown(bool ok);
    void likeFinished(bool ok);
    // A like of an item of the page ended, and that item's like control acts again.
    void itemLikeFinished(bool ok);
    void replyFinished(bool ok);
    void followFinished(bool ok);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillData();
    void loadData();
    void setFollowStatues(bool followed);
    void sendReply(const QString &text);
    void toggleFollow(bool followed);
    void likeItem(const QString &id);
    void reportItem(const QString &id);
    void openTopic(const QString &id);
    void openOutside(const QUrl &url);
    // Whether `screen`, pushed from here, is still on the navigation stack.
    bool isStacked(const QPointer<ViewController> &screen) const;
    void layoutSubviews();

    QSharedPointer<QDTopic> m_topic;
    mutable QPointer<QDTopicViewModel> m_viewModel;
    QString m_replyTopicId;
    WebView *m_webView = nullptr;
    QWidget *m_bottomBar = nullptr;
    XButton *m_likeButton = nullptr;
    QPushButton *m_inputFakeView = nullptr;
    XReplyView *m_replayView = nullptr;
    // Requests on their way: a second tap meanwhile (a double click) sends nothing more.
    bool m_topicLikeRunning = false;
    bool m_followRunning = false;
    QSet<QString> m_itemLikesRunning;
    // Screens the page opened and the topic fetch on its way: while one is there, a second
    // activation of its kind (the rest of a double click, a tap during the slide) opens nothing.
    QPointer<ViewController> m_reportScreen;
    QPointer<ViewController> m_topicScreen;
    bool m_topicOpening = false;
    // Runs while the desktop's browser comes up with an outside link.
    ClockTimer m_outsideOpening;
};
