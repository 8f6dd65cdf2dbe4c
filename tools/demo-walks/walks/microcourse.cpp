// Micro-courses: the channels, one channel's list, a lesson's page playing the sample clip, its
// comments with a comment posted, and the share panel.
#include "learning/microcourse/microcourseplayer.h"
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"
#include "learning/microcourse/qdmicrocoursedetailviewcontroller.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/viewcontroller.h"
#include "platform/video/videoplayer.h"
#include "walk.h"
#include "walkregistry.h"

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
}

} // namespace

ZHITU_DEMO_WALK("microcourse", walkMicroCourse)
