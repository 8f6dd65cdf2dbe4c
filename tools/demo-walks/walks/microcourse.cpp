// Micro-courses: the channels, one channel's list, a lesson's page playing the sample clip, its
// comments with a comment posted, and the share panel.
#include "kit/list/sxtableview.h"
#include "learning/microcourse/microcoursecommentcell.h"
#include "learning/microcourse/microcourseinfoview.h"
#include "learning/microcourse/microcourseplayer.h"
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"
#include "learning/microcourse/qdmicrocoursedetailviewcontroller.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/viewcontroller.h"
#include "platform/video/videoplayer.h"
#include "shell/reply/xreplyview.h"
#include "shell/share/shareviewmenu.h"
#include "walk.h"
#include "walkregistry.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

void walkMicroCourse(Walk &walk)
{
    ViewController *channels = walk.open(u"QDMicroCourseChannelsViewController"_s);
    walk.waitLoaded(channels);
    walk.settle();
    walk.snap(u"channels"_s);

    walk.tap(u"职场技能"_s);
    ViewController *list = walk.waitForScreen(u"QDMicroCourseViewController"_s);
    walk.waitLoaded(list);
    walk.settle();
    walk.snap(u"list"_s);

    walk.tap(u"三分钟学会高效沟通"_s);
    auto *page = qobject_cast<QDMicroCourseDetailViewController *>(
        walk.waitForScreen(u"QDMicroCourseDetailViewController"_s));
    walk.waitLoaded(page);
    // The clip plays until a second has shown and its controls appear.
    walk.waitUntil(
        u"the sample clip playing"_s,
        [page] {
            const VideoPlayer *player = page->player()->mediaPlayer();
            return player && player->time() >= 1000;
        },
        20s);
    walk.snap(u"playing"_s);

    walk.tap(page->segmentControl()); // its middle segment: "评论"
    walk.waitUntil(u"the comments"_s,
        [page] { return page->commentVC() && page->commentVC()->isContentLoaded(); });
    walk.snap(u"comments"_s);

    // A comment written in the overlay, sent, and at the head of the list loaded afresh.
    const QString comment = u"三句话讲清一件事，马上用到周会上。"_s;
    walk.tap(page->addCommentButton());
    XReplyView *reply = page->replayView();
    walk.waitUntil(u"the comment overlay"_s, [reply] { return reply && reply->isVisible(); });
    walk.type(reply->inputSpanView()->inputView(), comment);
    walk.settle();
    walk.snap(u"comment-written"_s);
    walk.tap(reply->inputSpanView()->sendButton());
    walk.waitUntil(u"the posted comment at the head of the list"_s, [page, reply, comment] {
        if (reply->isVisible() || !page->commentVC())
            return false;
        auto *cell = qobject_cast<_QDMicroCourseCommentCell *>(
            page->commentVC()->tableView()->cellForRow({0, 0}));
        return cell && cell->contentLabel()->text() == comment;
    });
    walk.settle();
    walk.snap(u"comment-posted"_s);

    // The share panel, once the lesson's picture came.
    walk.tap(page->bottomSpanView()->shareButton());
    walk.waitUntil(u"the share panel"_s,
        [page] { return page->shareMenu() && page->shareMenu()->isVisible(); });
    walk.settle();
    walk.snap(u"share"_s);
}

} // namespace

ZHITU_DEMO_WALK("microcourse", walkMicroCourse)
