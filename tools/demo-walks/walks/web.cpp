// Web pages: the reading service's page of the demo site, rendered, and a course's teacher
// page made of the teacher that the server's course information names.
#include "api/model/course.h"
#include "api/net/qdmapinet.h"
#include "api/serverroots.h"
#include "platform/ui/viewcontroller.h"
#include "walk.h"
#include "walkregistry.h"

#include <QUrl>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Web content paints a moment after its page has loaded.
constexpr auto kPaint = 1500ms;

void walkWeb(Walk &walk)
{
    const QUrl reading(ServerRoots::value(u"site"_s, QString()) + u"/reading"_s);
    ViewController *page = walk.open(u"QDWebViewController"_s, {{u"url"_s, reading}});
    walk.waitLoaded(page, 30s);
    walk.settle(kPaint);
    walk.snap(u"reading"_s);

    QSharedPointer<QDTeacher> teacher;
    bool answered = false;
    QObject context;
    QDMapiNet::courseInfo(u"c101"_s, &context,
        [&](SXNetOperation *, const QSharedPointer<QDCourseInfo> &info, const QString &) {
            answered = true;
            if (info)
                teacher = info->teacher;
        });
    walk.waitUntil(u"the course information of c101"_s, [&] { return answered; });
    if (!teacher)
        walk.fail(u"course c101 came without a teacher"_s);
    ViewController *teach = walk.open(
        u"QDCourseTeachViewController"_s, {{u"teacher"_s, QVariant::fromValue(teacher)}});
    walk.waitLoaded(teach, 30s);
    walk.settle(kPaint);
    walk.snap(u"teacher"_s);
}

} // namespace

ZHITU_DEMO_WALK("web", walkWeb)
