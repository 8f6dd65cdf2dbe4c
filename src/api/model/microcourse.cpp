/*
 * Adds behaviour to the micro-course models: turning a recommendation into a list entry, the
 * resource roots for comment and public-course addresses, and like checks that pass a like type
 * and the item's id to the app's hooks.
 */
#include "api/model/microcourse.h"

#include "api/hooks.h"
#include "api/serverroots.h"

namespace {
// Comments are checked with type 3, and all three course kinds with type 4.
constexpr qint64 kCommentLikeType = 3;
constexpr qint64 kCourseLikeType = 4;
} // namespace

// Copies only eight shared fields; desc, teacher, duration, channel_id and image_url_s stay empty.
QSharedPointer<MicroCourseListModel> MicroCourseListModel::fromRecommendation(
    const QDMicroCourseRecommentModel &recommendation)
{
    auto course = QSharedPointer<MicroCourseListModel>::create();
    course->id = recommendation.id;
    course->name = recommendation.name;
    course->image_url = recommendation.image_url;
    course->video_url = recommendation.video_url;
    course->plays = recommendation.plays;
    course->votes = recommendation.votes;
    course->tag = recommendation.tag;
    course->timestamp = recommendation.timestamp;
    return course;
}

bool MicroCourseListModel::isLike() const
{
    return ApiHooks::callIsLike(kCourseLikeType, id);
}

bool MicroSummaryModel::isLike() const
{
    return ApiHooks::callIsLike(kCourseLikeType, id);
}

QString QDMIcroCourseCommentModel::urlPrefix() const
{
    return ServerRoots::resourceServer();
}

bool QDMIcroCourseCommentModel::isLike() const
{
    return ApiHooks::callIsLike(kCommentLikeType, id);
}

QString QDPublicCourse::urlPrefix() const
{
    return ServerRoots::secondResourceServer();
}

bool QDPublicCourse::isLike() const
{
    // Keyed by FId, the older server's id.
    return ApiHooks::callIsLike(kCourseLikeType, FId);
}

ZT_DEFINE_MODEL(MicroCourseChannel)
ZT_DEFINE_MODEL(QDMicroCourseRecommentModel)
ZT_DEFINE_MODEL(MicroCourseListModel)
ZT_DEFINE_MODEL(MicroSummaryModel)
ZT_DEFINE_MODEL(QDMIcroCourseCommentModel)
ZT_DEFINE_MODEL(QDPublicCourse)
