/*
 * Talks to the older API server through one shared instance. Each endpoint builds its key map and
 * passes a completion adapter to shared().get or post. Calls acting for the signed-in account
 * start from userFields and add their own F keys. A successful topic follow also records a local
 * mark through ApiHooks, and each picture upload sends one JPEG as a multipart part.
 */
#include "api/net/qdnet.h"

#include "api/hooks.h"
#include "api/model/board.h"
#include "api/model/home.h"
#include "api/model/microcourse.h"
#include "api/model/xuser.h"
#include "platform/core/clock.h"

using namespace Qt::StringLiterals;

namespace {

// Same value the main server's board code uses, so a follow made through either client records the
// same kind of mark.
constexpr qint64 kMarkType = 0;

} // namespace

const QDNet &QDNet::shared()
{
    // Built once on first use, with thread-safe initialisation by the language. The private
    // constructor leaves this the only instance.
    static const QDNet client;
    return client;
}

QString QDNet::ApiServer() const
{
    return SXNet::ApiServer(); // the kit's default server is the older one
}

QVariantMap QDNet::userFields()
{
    // A null account gives FUserId "", and FUserName is then "" as well through userLoginName.
    const QSharedPointer<XUser> account = user();
    return {
        {u"FUserName"_s, userLoginName()}, {u"FUserId"_s, account ? orEmpty(account->id) : u""_s}};
}

SXNetOperation *QDNet::indexRecommendsComplete(
    QObject *context, QDComplete<QList<QSharedPointer<QDIndexRecommendItem>>> complete)
{
    // FPlatType is the only parameter; no account fields are sent.
    const QVariantMap pars {{u"FPlatType"_s, 0}};
    // No error test here: the completion always gets a null text.
    return shared().get(buildJsonPath(u"findTopContentList"_s), pars, context,
        [complete = std::move(complete)](
            SXNetOperation *op, const QJsonValue &reply, const std::optional<SXNetError> &) {
            // The envelope is not checked, so a failed reply still reaches the completion with
            // whatever "rows" yields and a null text.
            if (complete)
                complete(
                    op, SXModel::fillObjs<QDIndexRecommendItem>(obj(reply, u"rows")), QString());
        });
}

SXNetOperation *QDNet::publicCourse(const QString &channelId, const QString &start, qint64 size,
    QObject *context, QDComplete<QList<QSharedPointer<QDPublicCourse>>> complete)
{
    const QVariantMap pars {
        {u"FChannelId"_s, channelId}, {u"size"_s, size}, {u"point"_s, orEmpty(start)}};
    return shared().post(buildJsonPath(u"public_course"_s), pars, context,
        deliver(std::move(complete), listWhenShaped<QDPublicCourse>(u"row"_s)));
}

SXNetOperation *QDNet::topics(const QString &channelId, const QString &start, QObject *context,
    QDComplete<QList<QSharedPointer<QDTopic>>> complete)
{
    // start is sent as FReplyTime and turned into "" when null; channelId goes as given.
    const QVariantMap pars {{u"FChannelId"_s, channelId}, {u"FReplyTime"_s, orEmpty(start)}};
    return shared().get(u"find_topic_list_by_reply_time"_s, pars, context,
        deliver(std::move(complete), listWhenShaped<QDTopic>(u"rows"_s)));
}

SXNetOperation *QDNet::topic(
    const QString &topicId, QObject *context, QDComplete<QSharedPointer<QDTopic>> complete)
{
    // Same endpoint and decoding as QDMapiNet::getDetailTopic, but sent through this client.
    const QVariantMap pars {{u"topic_id"_s, topicId}, {u"login_name"_s, userLoginName()}};
    return shared().get(u"topic_info"_s, pars, context,
        deliver(std::move(complete), objectAsRead<QDTopic>(u"topic"_s)));
}

SXNetOperation *QDNet::markTopic(const QString &topicId, QObject *context, QDFlagComplete complete)
{
    QVariantMap pars = userFields();
    pars.insert(u"FTopicId"_s, topicId);
    return shared().post(u"user_attend_topic"_s, pars, context,
        deliver(std::move(complete), [topicId](const QJsonValue &, const QString &text) {
            // The mark is recorded only when the text is null, and that same test becomes the
            // result.
            if (text.isNull())
                ApiHooks::callMark(kMarkType, topicId);
            return text.isNull();
        }));
}

SXNetOperation *QDNet::pubTopic(const QString &content, const QString &uuid,
    const QString &moduleId, const QString &moduleName, QObject *context, QDFlagComplete complete)
{
    QVariantMap pars = userFields();
    // pubTopicImage sends its uuid under the same FId key.
    pars.insert(u"FId"_s, uuid);
    pars.insert(u"FModuleId"_s, moduleId);
    pars.insert(u"FModule"_s, moduleName);
    pars.insert(u"FTitle"_s, u""_s);
    pars.insert(u"FContent"_s, content);
    return shared().post(u"pub_bbs_topic"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDNet::pubTopicImage(const QImage &image, const QString &uuid, qint64 index,
    const QString &moduleId, const QString &moduleName, const QString &content, QObject *context,
    QDFlagComplete complete)
{
    QVariantMap pars = userFields();
    pars.insert(u"FId"_s, uuid);
    pars.insert(u"FIndex"_s, index);
    pars.insert(u"FModuleId"_s, moduleId);
    pars.insert(u"FModule"_s, moduleName);
    pars.insert(u"FTitle"_s, u""_s);
    pars.insert(u"FContent"_s, content);

    // Same naming as the board file's pictureFileName: "IMG", local time to the second, ".jpg".
    const QString fileName
        = u"IMG"_s + Clock::now().toLocalTime().toString(u"yyyyMMddHHmmss"_s) + u".jpg"_s;
    // The part is named "p" here, where the main server's upload uses "file".
    const SXNetFormData part = SXNetFormData::initWithForm(
        jpegData(image), u"p"_s, fileName, u"application/octet-stream; charset=UTF-8"_s);
    return shared().post(
        u"upload_file_pic"_s, pars, part, context, deliver(std::move(complete), flag));
}
