// The main server's learning endpoints: home recommendations, course information, study history,
// micro-courses with their comments and recommendations, likes and the micro-course progress.
#include "api/net/qdmapinet.h"

#include "api/hooks.h"
#include "api/model/course.h"
#include "api/model/home.h"
#include "api/model/microcourse.h"

using namespace Qt::StringLiterals;

SXNetOperation *QDMapiNet::recommendsListComplete(
    QObject *context, ListComplete<QDIndexRecommendItem> complete)
{
    // No parameters, not even a login name, so the request is the same for any account.
    return shared().get(u"recommends"_s, {}, context,
        deliver(std::move(complete), listWhenNoError<QDIndexRecommendItem>(u"list"_s)));
}

SXNetOperation *QDMapiNet::courseInfo(
    const QString &courseId, QObject *context, ObjectComplete<QDCourseInfo> complete)
{
    // Sends the internal (training) login name, unlike the micro-course calls below that send the
    // user login name. Without a bound training account it goes as "".
    const QVariantMap pars {
        {u"course_id"_s, orEmpty(courseId)}, {u"login_name"_s, internalLoginName()}};
    return shared().get(u"course_info"_s, pars, context,
        deliver(std::move(complete), objectWhenNoError<QDCourseInfo>(u"course"_s)));
}

SXNetOperation *QDMapiNet::studyHistoryComplete(QObject *context, ListComplete<QDCourse> complete)
{
    // show_count is sent as the text "20", fixing how many history entries are asked for.
    const QVariantMap pars {{u"login_name"_s, internalLoginName()}, {u"show_count"_s, u"20"_s}};
    return shared().get(u"study_history"_s, pars, context,
        deliver(std::move(complete), listWhenNoError<QDCourse>(u"course_list"_s)));
}

SXNetOperation *QDMapiNet::getMicroCourseChannels(
    QObject *context, ListComplete<MicroCourseChannel> complete)
{
    // No parameters; the reply's "channels" array is read as MicroCourseChannel items.
    return shared().get(u"weike_channels"_s, {}, context,
        deliver(std::move(complete), listWhenNoError<MicroCourseChannel>(u"channels"_s)));
}

SXNetOperation *QDMapiNet::getMicroCourseList(const QString &channelId, const QString &beforeTs,
    QObject *context, ListComplete<MicroCourseListModel> complete)
{
    // Same request shape as the board's getTopic_list: channel id, user login name and before_ts,
    // each null turned into "".
    const QVariantMap pars {{u"channel_id"_s, orEmpty(channelId)},
        {u"login_name"_s, userLoginName()}, {u"before_ts"_s, orEmpty(beforeTs)}};
    return shared().get(u"weike_list"_s, pars, context,
        deliver(std::move(complete), listWhenNoError<MicroCourseListModel>(u"list"_s)));
}

SXNetOperation *QDMapiNet::getMicroCourseDetail(
    const QString &courseId, QObject *context, ObjectComplete<MicroSummaryModel> complete)
{
    // Same request as course(), but here the "weike" object is read as a MicroSummaryModel through
    // objectWhenNoError.
    const QVariantMap pars {
        {u"course_id"_s, orEmpty(courseId)}, {u"login_name"_s, userLoginName()}};
    return shared().get(u"weike_info"_s, pars, context,
        deliver(std::move(complete), objectWhenNoError<MicroSummaryModel>(u"weike"_s)));
}

SXNetOperation *QDMapiNet::course(
    const QString &courseId, QObject *context, ObjectComplete<MicroCourseListModel> complete)
{
    // Repeats getMicroCourseDetail's request to weike_info; here "weike" is read as a list model
    // through objectAsRead.
    const QVariantMap pars {
        {u"course_id"_s, orEmpty(courseId)}, {u"login_name"_s, userLoginName()}};
    return shared().get(u"weike_info"_s, pars, context,
        deliver(std::move(complete), objectAsRead<MicroCourseListModel>(u"weike"_s)));
}

SXNetOperation *QDMapiNet::commentListByCourseId(const QString &courseId, const QString &start,
    qint64 size, QObject *context, ListComplete<QDMIcroCourseCommentModel> complete)
{
    // start becomes the page's before_ts stamp and size its page_size. The caller sets both.
    const QVariantMap pars {{u"course_id"_s, orEmpty(courseId)}, {u"before_ts"_s, orEmpty(start)},
        {u"page_size"_s, size}, {u"login_name"_s, userLoginName()}};
    // A failure reaches the completion too (empty list, the text): the comment list waiting on
    // it must be able to stop loading.
    return shared().get(u"weike_comment_list"_s, pars, context,
        deliver(std::move(complete), listWhenNoError<QDMIcroCourseCommentModel>(u"list"_s)));
}

SXNetOperation *QDMapiNet::postComment(
    const QString &content, const QString &courseId, QObject *context, QDFlagComplete complete)
{
    // Arguments come as content then courseId, the reverse of commentTopic's id-then-content
    // order. Swapping them posts the text as the course id.
    const QVariantMap pars {{u"course_id"_s, orEmpty(courseId)}, {u"content"_s, orEmpty(content)},
        {u"login_name"_s, userLoginName()}};
    return shared().post(u"comment_weike"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::recommendCourseId(
    const QString &courseId, QObject *context, ListComplete<QDMicroCourseRecommentModel> complete)
{
    const QVariantMap pars {
        {u"course_id"_s, orEmpty(courseId)}, {u"login_name"_s, userLoginName()}};
    // As with the comments, a failure is reported (empty list, the text).
    return shared().get(u"recommend_weike_list"_s, pars, context,
        deliver(std::move(complete), listWhenNoError<QDMicroCourseRecommentModel>(u"list"_s)));
}

SXNetOperation *QDMapiNet::like(
    quint64 type, const QString &keyId, QObject *context, QDFlagComplete complete)
{
    // type keeps its unsigned value in the map; the hook below receives it cast to qint64.
    const QVariantMap pars {
        {u"id"_s, orEmpty(keyId)}, {u"type"_s, type}, {u"login_name"_s, userLoginName()}};
    // The like is recorded before the caller hears of the success, so isLike already answers
    // yes inside the completion.
    auto recordLike = [type, keyId](const QJsonValue &, const QString &text) {
        // A non-null text means the vote failed, so nothing is recorded and the flag is false.
        if (!text.isNull())
            return false;
        ApiHooks::callLike(qint64(type), keyId);
        return true;
    };
    return shared().post(u"add_vote"_s, pars, context, deliver(std::move(complete), recordLike));
}

SXNetOperation *QDMapiNet::upWeiKeProgress(
    const QString &courseId, const QString &location, QObject *context, ReplyFlagComplete complete)
{
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"course_id"_s, orEmpty(courseId)},
        {u"location"_s, orEmpty(location)}};
    // Not built on deliver: the completion gets the raw reply, a success flag that is true exactly
    // when the text is null, and the text, but no operation.
    return shared().post(u"save_weike_progress"_s, pars, context,
        [complete = std::move(complete)](
            SXNetOperation *, const QJsonValue &reply, const std::optional<SXNetError> &error) {
            const QString text = strErr(reply, error);
            // An empty completion is allowed; the request is still sent and its answer dropped.
            if (complete)
                complete(reply, text.isNull(), text);
        });
}
