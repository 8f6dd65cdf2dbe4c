/*
 * Serves the demo server's micro-course endpoints from a JSON data object read once at
 * construction: channels, course list and detail, per-course comments, recommendations, playback
 * progress and the older server's public courses. addRoutes binds each handler to a route name in
 * the main or old route table. The course arrays and the comment map are held by this object and
 * changed in place: countVote raises a stored counter, and postComment prepends a new comment to
 * its course. Like state per login comes from the shared Votes object, which withVoteState copies
 * into each returned entry as "has_voted".
 */
#include "weikeapi.h"

#include "accountapi.h"
#include "envelope.h"
#include "jsonlist.h"
#include "servertime.h"
#include "votes.h"

using namespace envelope;

namespace {

const QString kLogin = QStringLiteral("login_name");
const QString kCourseId = QStringLiteral("course_id");
const QString kVotes = QStringLiteral("votes");
// The like type codes used both for countVote and for the Votes keys read by withVoteState.
constexpr int kCommentLike = 3;
constexpr int kCourseLike = 4;
// The course list always pages by 10, while comments and public courses take a requested size that
// defaults to 15.
constexpr qsizetype kListPage = 10;
// Counted in QString units (UTF-16 code units), matching the limit named in the error text.
constexpr qsizetype kMaxComment = 500;

// Finds the entry whose `key` field equals id and adds one to its integer `countKey` field; an
// absent counter reads as 0 and so becomes 1. Answers false when no entry matches.
bool addVote(QJsonArray &list, const QString &id, const QString &key, const QString &countKey)
{
    const qsizetype at = jsonlist::indexOf(list, id, key);
    if (at < 0)
        return false;
    QJsonObject entry = list.at(at).toObject();
    entry.insert(countKey, entry.value(countKey).toInteger() + 1);
    // QJsonArray::at hands back a copy, so without this write-back the raised count would be lost.
    list.replace(at, entry);
    return true;
}

} // namespace

// Holds references to the accounts and votes, so both must outlive this object; the arrays are
// held as members so they can change during the run.
WeikeApi::WeikeApi(const QJsonObject &data, const AccountApi &accounts, Votes &votes)
    : m_accounts(accounts)
    , m_votes(votes)
    , m_channels(data.value(QStringLiteral("channels")).toArray())
    , m_courses(data.value(QStringLiteral("list")).toArray())
    , m_publicCourses(data.value(QStringLiteral("public_courses")).toArray())
{
    // The "comments" object maps a micro-course id to its comment array; a course absent here
    // simply has no comments.
    const QJsonObject comments = data.value(QStringLiteral("comments")).toObject();
    for (auto it = comments.begin(); it != comments.end(); ++it)
        m_comments.insert(it.key(), it.value().toArray());
}

void WeikeApi::addRoutes(ServerRoutes &routes)
{
    // Wraps a member-function pointer as a route handler that calls it on this object, so this
    // object must outlive the route tables it fills.
    const auto bind = [this](auto method) {
        return [this, method](const ApiRequest &request) { return (this->*method)(request); };
    };
    routes.main.insert(QStringLiteral("weike_channels"), bind(&WeikeApi::channels));
    routes.main.insert(QStringLiteral("weike_list"), bind(&WeikeApi::list));
    routes.main.insert(QStringLiteral("weike_info"), bind(&WeikeApi::info));
    routes.main.insert(QStringLiteral("weike_comment_list"), bind(&WeikeApi::comments));
    routes.main.insert(QStringLiteral("comment_weike"), bind(&WeikeApi::postComment));
    routes.main.insert(QStringLiteral("recommend_weike_list"), bind(&WeikeApi::recommendations));
    routes.main.insert(QStringLiteral("save_weike_progress"), bind(&WeikeApi::saveProgress));
    // The public courses belong to the older server, so they go into the old table rather than the
    // main one.
    routes.old.insert(QStringLiteral("public_course"), bind(&WeikeApi::publicCourses));
}

bool WeikeApi::countVote(int type, const QString &id)
{
    // Micro-courses are tried first, by "id", then public courses, by "FId"; an id found in both
    // lists counts only in the micro-course list.
    if (type == kCourseLike) {
        return addVote(m_courses, id, QStringLiteral("id"), kVotes)
            || addVote(m_publicCourses, id, QStringLiteral("FId"), QStringLiteral("FUpCount"));
    }
    if (type == kCommentLike) {
        // Searches every course's comments and stops at the first match, so the comment ids are
        // taken to be unique across courses.
        for (QJsonArray &list : m_comments) {
            if (addVote(list, id, QStringLiteral("id"), kVotes))
                return true;
        }
    }
    return false;
}

// Each field is HTML-escaped before it is put into the page; the course name fills both %1 places
// (title and heading). Answers an empty string for an unknown id.
QString WeikeApi::landingPage(const QString &id) const
{
    const QJsonObject course = jsonlist::find(m_courses, id);
    if (course.isEmpty())
        return {};
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width\">"
                          "<title>%1</title></head><body><h2>%1</h2><p>讲师：%2</p>"
                          "<img src=\"%3\" style=\"max-width:100%\"><p>%4</p>"
                          "<p><a href=\"%5\">观看视频</a></p></body></html>")
        .arg(course.value(QStringLiteral("name")).toString().toHtmlEscaped(),
            course.value(QStringLiteral("teacher")).toString().toHtmlEscaped(),
            course.value(QStringLiteral("image_url")).toString().toHtmlEscaped(),
            course.value(QStringLiteral("desc")).toString().toHtmlEscaped(),
            course.value(QStringLiteral("video_url")).toString().toHtmlEscaped());
}

// The entry arrives by value, so the stored course or comment never gains "has_voted"; an empty
// login always gives false.
QJsonObject WeikeApi::withVoteState(QJsonObject entry, int type, const QString &login) const
{
    entry.insert(QStringLiteral("has_voted"),
        m_votes.hasLiked(login, type, entry.value(QStringLiteral("id")).toString()));
    return entry;
}

QJsonObject WeikeApi::channels(const ApiRequest &) const
{
    return ok(QStringLiteral("channels"), m_channels);
}

QJsonObject WeikeApi::list(const ApiRequest &request) const
{
    const QString channel = request.value(QStringLiteral("channel_id"));
    const QString login = request.value(kLogin);
    QList<QJsonObject> entries;
    // An empty channel_id keeps every course; the kept entries then go to jsonlist::page with
    // before_ts as the cursor and 10 as the size.
    for (const QJsonObject &course : jsonlist::objects(m_courses)) {
        if (channel.isEmpty() || course.value(QStringLiteral("channel_id")).toString() == channel)
            entries.append(withVoteState(course, kCourseLike, login));
    }
    return ok(QStringLiteral("list"),
        jsonlist::toArray(
            jsonlist::page(entries, request.value(QStringLiteral("before_ts")), kListPage)));
}

QJsonObject WeikeApi::info(const ApiRequest &request) const
{
    // find returns a copy, so the alias key added below stays out of m_courses.
    QJsonObject course = jsonlist::find(m_courses, request.value(kCourseId));
    if (course.isEmpty())
        return fail(QStringLiteral("微课不存在"), 404);
    // The detail names the video "vedio_url" beside the list's "video_url".
    course.insert(QStringLiteral("vedio_url"), course.value(QStringLiteral("video_url")));
    return ok(QStringLiteral("weike"), withVoteState(course, kCourseLike, request.value(kLogin)));
}

QJsonObject WeikeApi::comments(const ApiRequest &request) const
{
    const QString courseId = request.value(kCourseId);
    // An unknown course is a 404; a known course without comments answers an empty list.
    if (jsonlist::indexOf(m_courses, courseId) < 0)
        return fail(QStringLiteral("微课不存在"), 404);
    const QString login = request.value(kLogin);
    QList<QJsonObject> entries;
    for (const QJsonObject &comment : jsonlist::objects(m_comments.value(courseId)))
        entries.append(withVoteState(comment, kCommentLike, login));
    const qsizetype size = jsonlist::pageSize(request.value(QStringLiteral("page_size")), 15);
    return ok(QStringLiteral("list"),
        jsonlist::toArray(
            jsonlist::page(entries, request.value(QStringLiteral("before_ts")), size)));
}

QJsonObject WeikeApi::postComment(const ApiRequest &request)
{
    // Checks run in this order: sign-in, then the course, then the content, so a signed-out caller
    // gets notSignedIn even for an unknown course.
    const QJsonObject author = m_accounts.authorOf(request.value(kLogin));
    if (author.isEmpty())
        return notSignedIn();
    const QString courseId = request.value(kCourseId);
    if (jsonlist::indexOf(m_courses, courseId) < 0)
        return fail(QStringLiteral("微课不存在"), 404);
    // Trimmed before both checks, so content of only spaces counts as empty.
    const QString content = request.value(QStringLiteral("content")).trimmed();
    if (content.isEmpty())
        return fail(QStringLiteral("评论内容不能为空"));
    if (content.size() > kMaxComment)
        return fail(QStringLiteral("评论不能超过500字"));
    const QString now = servertime::stamp();
    // Ids count up from m_nextComment, so the first posted comment is "wc9001" and the next
    // "wc9002". Both time fields get the same stamp; "up_count" is the string "0" while "votes" is
    // the number 0.
    const QJsonObject comment {{QStringLiteral("id"), QStringLiteral("wc%1").arg(m_nextComment++)},
        {QStringLiteral("author"), author}, {QStringLiteral("content"), content},
        {QStringLiteral("timestamp"), now}, {QStringLiteral("FCreateTime"), now},
        {QStringLiteral("up_count"), QStringLiteral("0")}, {kVotes, 0}};
    // operator[] creates the array for a course that had no comments; prepending puts the newest
    // comment first.
    m_comments[courseId].prepend(comment);
    return ok();
}

QJsonObject WeikeApi::recommendations(const ApiRequest &request) const
{
    const QString courseId = request.value(kCourseId);
    const QJsonObject course = jsonlist::find(m_courses, courseId);
    if (course.isEmpty())
        return fail(QStringLiteral("微课不存在"), 404);
    // Same channel first, then the others, at most four.
    const QString channel = course.value(QStringLiteral("channel_id")).toString();
    // For example, a course whose channel has three other courses, with five courses in other
    // channels, gives those three in data order followed by the first of the other five.
    QJsonArray same;
    QJsonArray others;
    for (const QJsonObject &other : jsonlist::objects(m_courses)) {
        if (other.value(QStringLiteral("id")).toString() == courseId)
            continue;
        (other.value(QStringLiteral("channel_id")).toString() == channel ? same : others)
            .append(other);
    }
    for (const QJsonValue &value : others)
        same.append(value);
    while (same.size() > 4)
        same.removeLast();
    return ok(QStringLiteral("list"), same);
}

QJsonObject WeikeApi::saveProgress(const ApiRequest &request)
{
    if (jsonlist::indexOf(m_courses, request.value(kCourseId)) < 0)
        return fail(QStringLiteral("微课不存在"), 404);
    // An empty, non-numeric or negative "location" is a 400; a valid one is only checked, never
    // stored.
    bool valid = false;
    const double location = request.value(QStringLiteral("location")).toDouble(&valid);
    if (!valid || location < 0)
        return fail(QStringLiteral("播放进度无效"), 400);
    return ok();
}

QJsonObject WeikeApi::publicCourses(const ApiRequest &request) const
{
    const QString channel = request.value(QStringLiteral("FChannelId"));
    QList<QJsonObject> entries;
    // Public courses are returned without "has_voted", unlike the micro-course list.
    for (const QJsonObject &course : jsonlist::objects(m_publicCourses)) {
        if (channel.isEmpty() || course.value(QStringLiteral("FChannelId")).toString() == channel)
            entries.append(course);
    }
    const qsizetype size = jsonlist::pageSize(request.value(QStringLiteral("size")), 15);
    // The next page asks with the "FAddTime" of the last course as "point".
    return ok(QStringLiteral("row"),
        jsonlist::toArray(jsonlist::page(
            entries, request.value(QStringLiteral("point")), size, QStringLiteral("FAddTime"))));
}
