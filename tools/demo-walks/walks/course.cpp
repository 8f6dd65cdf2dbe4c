// A course of the demo server from its chapters to the player and back: the course screen, the
// chapter the learner is in the middle of playing on (the sample clip, decoded by libVLC), the
// progress line counting it once it has ended, and a finished chapter again with its slide page.
#include "learning/course/qdcoursedetailviewcontroller.h"
#include "learning/play/videoviewcontroller.h"
#include "learning/slides/pptview.h"
#include "platform/video/videoview.h"
#include "platform/web/webview.h"
#include "shell/widgets/xbutton.h"
#include "walk.h"
#include "walkregistry.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

VideoViewController *openChapter(Walk &walk, const QString &title)
{
    walk.tap(title);
    auto *player
        = qobject_cast<VideoViewController *>(walk.waitForScreen(u"VideoViewController"_s));
    if (!player)
        walk.fail(u"the player did not open"_s);
    walk.waitUntil(u"a decoded frame on the player"_s,
        [player] { return player->movie() && player->movie()->hasFrame(); });
    return player;
}

// Asks the slide page, one question at a time, whether its first picture has arrived (through
// the slide-image scheme); answers what the page said last.
class FirstSlideProbe
{
public:
    explicit FirstSlideProbe(WebView *page)
        : m_page(page)
    { }
    bool shows()
    {
        if (!m_asking && !m_shows) {
            m_asking = true;
            m_page->runJavaScript(u"(function () { var i = document.querySelector('.page img');"
                                  " return !!i && i.complete && i.naturalWidth > 0; })()"_s,
                m_page, [this](const QVariant &value) {
                    m_asking = false;
                    m_shows = value.toBool();
                });
        }
        return m_shows;
    }

private:
    WebView *m_page;
    bool m_asking = false;
    bool m_shows = false;
};

void walkCourse(Walk &walk)
{
    auto *course
        = qobject_cast<QDCourseDetailViewController *>(walk.open(u"QDCourseDetailViewController"_s,
            {{u"course_id"_s, u"c101"_s}, {u"allowPlayVideo"_s, true},
                {u"allowChapterCourse"_s, true}}));
    if (!course)
        walk.fail(u"the course screen did not open"_s);
    walk.waitLoaded(course);
    walk.settle();
    walk.snap(u"course"_s);

    // The chapter the learner is in the middle of, played on from where it was left.
    VideoViewController *player = openChapter(walk, u"第二章 危险源辨识"_s);
    walk.settle(1000ms);
    walk.snap(u"player"_s);

    // The sample clip ends within seconds; the player saves the chapter as completed and
    // closes itself two seconds later.
    walk.waitForScreen(u"QDCourseDetailViewController"_s, 20s);
    walk.waitUntil(u"the second chapter completed in the progress line"_s,
        [course] { return course->progressLabel()->text().contains(u"已学完2讲"_s); });
    walk.settle();
    walk.snap(u"course-progress"_s);

    // A finished chapter again, paused, with its slides open over the video.
    player = openChapter(walk, u"第一章 安全生产法律法规"_s);
    player->playButtonClick();
    PPTView *slides = player->slidePanel();
    if (!slides || !slides->toggleButton()->isVisible())
        walk.fail(u"the chapter shows no slide button"_s);
    walk.tap(slides->toggleButton());
    walk.waitUntil(u"the slide page"_s, [slides] { return slides->webView() != nullptr; });
    FirstSlideProbe probe(slides->webView());
    walk.waitUntil(
        u"the first slide's picture"_s, [&probe] { return probe.shows(); }, 30s);
    walk.settle(1500ms);
    walk.snap(u"slides"_s);
}

} // namespace

ZHITU_DEMO_WALK("course", walkCourse)
