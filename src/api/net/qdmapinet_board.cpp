// The main server's board endpoints: topic lists and details, replies, follows, posting with
// pictures, reports and the learner's own topics, replies and follows. All send the user login
// name.
#include "api/net/qdmapinet.h"

#include "api/hooks.h"
#include "api/model/board.h"
#include "kit/categories/stringurl.h"
#include "platform/core/clock.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Follows and unfollows below pass this same type to the mark hooks, so a follow and its removal
// touch the same kind of mark.
constexpr qint64 kMarkType = 0; // follows are always kept with type 0
// Sent as page_size only by myMarksStart. The other lists of the learner's own items send no page
// size.
constexpr qint64 kMarksPageSize = 25;

// The server's name for an uploaded picture: "IMG" + local time "yyyyMMddHHmmss" + ".jpg".
QString pictureFileName()
{
    // Local time to whole seconds: two uploads within one second carry the same file name, and
    // only their index field differs.
    return u"IMG"_s + Clock::now().toLocalTime().toString(u"yyyyMMddHHmmss"_s) + u".jpg"_s;
}

} // namespace

// orEmpty turns a null id or stamp into "", so every key is always present in the query.
SXNetOperation *QDMapiNet::getTopic_list(const QString &channelId, const QString &beforeTs,
    QObject *context, ListComplete<QDTopic> complete)
{
    const QVariantMap pars {{u"channel_id"_s, orEmpty(channelId)},
        {u"login_name"_s, userLoginName()}, {u"before_ts"_s, orEmpty(beforeTs)}};
    return shared().get(u"topic_list"_s, pars, context,
        deliver(std::move(complete), listWhenNoError<QDTopic>(u"list"_s)));
}

SXNetOperation *QDMapiNet::getDetailTopic(
    const QString &topicId, QObject *context, ObjectComplete<QDTopic> complete)
{
    // Shares the topic_info endpoint and its decoding with QDNet::topic, but here the id passes
    // through orEmpty.
    const QVariantMap pars {{u"topic_id"_s, orEmpty(topicId)}, {u"login_name"_s, userLoginName()}};
    return shared().get(u"topic_info"_s, pars, context,
        deliver(std::move(complete), objectAsRead<QDTopic>(u"topic"_s)));
}

SXNetOperation *QDMapiNet::commentTopic(
    const QString &topicId, const QString &content, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {{u"topic_id"_s, orEmpty(topicId)}, {u"content"_s, orEmpty(content)},
        {u"login_name"_s, userLoginName()}};
    return shared().post(u"comment_topic"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::follow_topic(
    const QString &topicId, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {{u"topic_id"_s, orEmpty(topicId)}, {u"login_name"_s, userLoginName()}};
    // Runs while the reply is delivered. A non-null text (transport error or failed envelope)
    // leaves the local marks untouched and yields false.
    auto recordMark = [topicId](const QJsonValue &, const QString &text) {
        if (!text.isNull())
            return false;
        // Recorded only after the server accepted the follow, so a failed request never leaves a
        // topic marked locally.
        ApiHooks::callMark(kMarkType, topicId);
        return true;
    };
    return shared().post(
        u"follow_topic"_s, pars, context, deliver(std::move(complete), recordMark));
}

SXNetOperation *QDMapiNet::unfollow_topic(
    const QString &topicId, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {{u"topic_id"_s, orEmpty(topicId)}, {u"login_name"_s, userLoginName()}};
    // Mirrors recordMark: the local mark is removed only on a null text, so a failed unfollow
    // keeps the topic marked.
    auto removeMark = [topicId](const QJsonValue &, const QString &text) {
        if (!text.isNull())
            return false;
        ApiHooks::callUnMark(kMarkType, topicId);
        return true;
    };
    return shared().post(
        u"unfollow_topic"_s, pars, context, deliver(std::move(complete), removeMark));
}

SXNetOperation *QDMapiNet::pubTopic(const QString &content, const QString &uuidId,
    const QString &moduleChannel_id, const QString &moduleTitle, QObject *context,
    QDFlagComplete complete)
{
    // uuidId goes as id, the same value the picture uploads send as topic_id.
    Q_UNUSED(moduleTitle) // the server takes no title for a topic
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"id"_s, orEmpty(uuidId)},
        {u"title"_s, u""_s}, {u"content"_s, orEmpty(content)},
        {u"channel_id"_s, orEmpty(moduleChannel_id)}};
    return shared().post(u"add_topic"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::pubTopicImage(const QImage &image, const QString &uuid, qint64 index,
    const QString &moduleId, const QString &moduleName, const QString &content, QObject *context,
    QDFlagComplete complete)
{
    // Unlike QDNet::pubTopicImage, which sends module and content, this server gets only the login
    // name, topic id and picture index besides the file.
    Q_UNUSED(moduleId)
    Q_UNUSED(moduleName)
    Q_UNUSED(content)
    const QVariantMap pars {
        {u"login_name"_s, userLoginName()}, {u"topic_id"_s, orEmpty(uuid)}, {u"index"_s, index}};
    // The JPEG bytes travel as multipart part "file" with a generic octet-stream type, not
    // image/jpeg.
    const SXNetFormData part = SXNetFormData::initWithForm(jpegData(image), u"file"_s,
        pictureFileName(), u"application/octet-stream; charset=UTF-8"_s);
    return shared().post(u"upload_pic"_s, pars, part, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::report(qint64 contentType, const QString &keyId, const QString &content,
    QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"content"_s, orEmpty(content)},
        {u"object_id"_s, orEmpty(keyId)}, {u"content_type"_s, contentType}};
    return shared().post(u"content_report"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::myTopicsStart(
    const QString &beforeTs, QObject *context, ListComplete<QDTopic> complete)
{
    // The query is part of the path. Both texts are percent-encoded so that no name or time
    // stamp can add query keys; a missing login name goes empty. A space of the time stamp
    // travels as "+", as the server has always received it.
    const QString login = urlEncode(userLoginName());
    QString path = u"my_topic?login_name="_s + login;
    // A null stamp asks for the first page (rl_flag=1, empty before_ts). Any non-null stamp, even
    // "", goes with rl_flag=0.
    if (beforeTs.isNull())
        path += u"&rl_flag=1&before_ts="_s;
    else
        path += u"&rl_flag=0&before_ts="_s + urlEncode(beforeTs).replace(u"%20"_s, u"+"_s);
    // The parameter map is empty because every key is already in the path.
    return shared().get(
        path, {}, context, deliver(std::move(complete), listWhenShaped<QDTopic>(u"list"_s)));
}

SXNetOperation *QDMapiNet::myPostsStart(
    const QString &beforeTs, qint64 rl_flag, QObject *context, ListComplete<QDPost> complete)
{
    // Unlike myTopicsStart, the caller picks rl_flag, which is sent as decimal text.
    const QVariantMap pars {{u"login_name"_s, userLoginName()},
        {u"rl_flag"_s, QString::number(rl_flag)}, {u"before_ts"_s, orEmpty(beforeTs)}};
    return shared().get(u"my_comments"_s, pars, context,
        deliver(std::move(complete), listWhenShaped<QDPost>(u"list"_s)));
}

SXNetOperation *QDMapiNet::myMarksStart(
    const QString &beforeTs, QObject *context, ListComplete<QDMark> complete)
{
    // The page size is fixed at kMarksPageSize; before_ts alone moves through the pages.
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"before_ts"_s, orEmpty(beforeTs)},
        {u"page_size"_s, kMarksPageSize}};
    return shared().get(u"my_follow"_s, pars, context,
        deliver(std::move(complete), listWhenShaped<QDMark>(u"list"_s)));
}
