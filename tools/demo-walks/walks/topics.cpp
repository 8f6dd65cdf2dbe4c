// The topics board: a channel from the home grid, a topic's page with its replies, the editor
// posting a new topic, and the learner's own topics, comments and favourites.
#include "learning/home/qdindexviewcontroller.h"
#include "platform/ui/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/placeholdertextview.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/table/collectionview.h"
#include "platform/ui/viewcontroller.h"
#include "platform/web/webview.h"
#include "topics/detail/qdtopicdetailviewcontroller.h"
#include "topics/mine/qdmycommentlistviewcontroller.h"
#include "topics/mine/qdmymaklistviewcontroller.h"
#include "topics/mine/qdmymediaviewcontroller.h"
#include "topics/post/qdpostviewcontroller.h"
#include "walk.h"
#include "walkregistry.h"

#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kFollowed = u"课程视频播放卡顿怎么办？"_s;

void tapSegment(Walk &walk, SegmentedControl *segment, int index)
{
    walk.tapAt(segment, segment->segmentRect(index).center());
    walk.waitUntil(u"segment %1 selected"_s.arg(index),
        [segment, index] { return segment->selectedSegmentIndex() == index; });
}

// Whether the page's follow control reads `text`.
bool followReads(Walk &walk, WebView *web, const QString &text)
{
    std::optional<QString> shown;
    web->runJavaScript(u"(document.getElementById('follow') || {}).textContent || ''"_s, web,
        [&shown](const QVariant &value) { shown = value.toString(); });
    walk.waitUntil(u"the page to answer"_s, [&shown] { return shown.has_value(); });
    return *shown == text;
}

// Where the page's follow control sits in the web view (the page may be zoomed to fit).
QPoint followControlCentre(Walk &walk, WebView *web)
{
    std::optional<QVariantList> answer;
    web->runJavaScript(
        u"(function () { var r = document.getElementById('follow').getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2, window.innerWidth]; })()"_s,
        web, [&answer](const QVariant &value) { answer = value.toList(); });
    walk.waitUntil(
        u"the page to say where its follow control is"_s, [&answer] { return answer.has_value(); });
    if (answer->size() != 3 || answer->at(2).toDouble() <= 0)
        walk.fail(u"the page has no follow control"_s);
    const double scale = web->width() / answer->at(2).toDouble();
    return QPointF(answer->at(0).toDouble() * scale, answer->at(1).toDouble() * scale).toPoint();
}

void walkTopics(Walk &walk)
{
    ViewController *home = walk.open(u"QDIndexViewController"_s);
    walk.waitLoaded(home);
    // A first start offers the server's newer version: later.
    if (AlertView::current())
        walk.tapButton(u"下次提醒"_s);
    // A signed-in learner's grid is taller than the window: bring its last row into view.
    if (auto *index = qobject_cast<QDIndexViewController *>(home)) {
        CollectionView *grid = index->myCollectionView();
        grid->setContentOffset(
            QPointF(0, std::max(0.0, grid->contentSize().height() - grid->height())));
        walk.settle();
    }
    walk.tap(u"学习园地"_s);
    ViewController *board = walk.waitForScreen(u"QDTopicViewControler"_s);
    walk.waitLoaded(board);
    walk.settle(800ms); // the pictures of the rows on screen
    walk.snap(u"board"_s);

    walk.tap(kFollowed);
    auto *page = qobject_cast<QDTopicDetailViewController *>(
        walk.waitForScreen(u"QDTopicDetailViewController"_s));
    walk.waitLoaded(page, 30s);
    walk.settle(800ms);
    walk.snap(u"topic-page"_s);

    // Following the topic by the page's own control, so the favourites have a row.
    WebView *web = page->webView();
    walk.waitUntil(
        u"the page's follow control"_s, [&] { return followReads(walk, web, u"关注"_s); });
    const QPoint follow = followControlCentre(walk, web);
    walk.expectRequest(u"follow_topic"_s, [&] {
        // A finger on the control: the tap goes to the widget of the page under that point.
        QWidget *surface = web->childAt(follow);
        if (!surface)
            walk.fail(u"nothing of the page shows under its follow control"_s);
        walk.tapAt(surface, surface->mapFrom(web, follow));
    });
    walk.waitUntil(u"the page to show the topic followed"_s,
        [&] { return followReads(walk, web, u"已关注"_s); });
    walk.settle(800ms);
    walk.snap(u"topic-followed"_s);
    board->navigationController()->popViewController(false);

    auto *editor = qobject_cast<QDPostViewController *>(
        walk.push(u"QDPostViewController"_s, {{u"moduleId"_s, u"ch_study"_s}}));
    walk.waitForScreen(u"QDPostViewController"_s);
    walk.type(editor->textView(), u"今天完成了安全生产课程，分享一下笔记。"_s);
    walk.snap(u"editor"_s);
    walk.expectRequest(u"add_topic"_s, [&] { walk.tap(editor->sendButton()); });
    walk.waitForScreen(u"QDTopicViewControler"_s);
    walk.waitUntil(u"the new topic on the board"_s,
        [&walk] { return walk.find(u"今天完成了安全生产课程，分享一下笔记。"_s) != nullptr; });
    walk.snap(u"posted"_s);

    auto *hub = qobject_cast<QDMyMediaViewController *>(walk.open(u"QDMyMediaViewController"_s));
    walk.waitForScreen(u"QDMyMediaViewController"_s);
    walk.waitUntil(
        u"my topics"_s, [hub] { return hub->topicVC() && hub->topicVC()->isContentLoaded(); });
    walk.settle();
    walk.snap(u"my-topics"_s);
    tapSegment(walk, hub->segment(), 1);
    walk.waitUntil(u"my comments"_s, [hub] {
        return hub->postVC() && hub->postVC()->isVisible() && hub->postVC()->isContentLoaded();
    });
    walk.settle();
    walk.snap(u"my-comments"_s);
    tapSegment(walk, hub->segment(), 2);
    walk.waitUntil(u"my favourites with the followed topic"_s, [&walk, hub] {
        return hub->markVC() && hub->markVC()->isVisible() && hub->markVC()->isContentLoaded()
            && walk.shows(kFollowed);
    });
    walk.settle();
    walk.snap(u"my-favourites"_s);
}

} // namespace

ZHITU_DEMO_WALK("topics", walkTopics)
