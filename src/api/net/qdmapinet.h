#pragma once

#include "api/net/qdnetbase.h"

#include <QImage>
#include <QList>
#include <QVariant>

class ChantModel;
class MyMessagelistModel;
// Models of the learning, board and training endpoints (api/model/course.h, microcourse.h,
// home.h, board.h, training.h).
class MicroCourseChannel;
class MicroCourseListModel;
class MicroSummaryModel;
class QDCourse;
class QDCourseInfo;
class QDExamItem;
class QDIndexRecommendItem;
class QDMark;
class QDMicroCourseRecommentModel;
class QDMIcroCourseCommentModel;
class QDPlan;
class QDPlanInfo;
class QDPost;
class QDTopic;
class planOrderModel;

// The client of the main API server: HTTPS base URL ending in "/api/", default certificate
// checks, and the "Qd-Token" header when the start-up synchronisation has cached a token.
//
// How an endpoint is written (every endpoint of this class and of QDNet has this shape):
//
//   // GET "plan_info" ... one line saying what it asks and what it answers.
//   SXNetOperation *QDMapiNet::planInfo(const QString &planId, QObject *context,
//                                       ObjectComplete<QDPlanInfo> complete)
//   {
//       const QVariantMap pars{{u"login_name"_s, internalLoginName()},
//                              {u"plan_id"_s, orEmpty(planId)}};
//       return shared().get(u"plan_info"_s, pars, context,
//                           deliver(std::move(complete), objectAsRead<QDPlanInfo>(u"plan"_s)));
//   }
//
//  1. Arguments first, then `context` (the receiver; the completion dies with it), then the
//     completion, which may be empty. Answer the started operation (nullptr when the request
//     could not be built; the completion then still runs once with the error text).
//  2. Parameters: a QVariantMap with the literal keys; values as text unless the server wants
//     a number; login names from userLoginName() / internalLoginName() (never null, "" when
//     nobody is signed in); optional texts through orEmpty(); passwords through
//     passwordDigest(). Outside text that goes into a path goes through SXNet::buildJsonPath,
//     which percent-encodes it.
//  3. Send through shared() (this class's base URL and token header) with get / post / the
//     multipart post, and a relative path.
//  4. deliver(complete, map): strErr judges the reply, `map(reply, text)` makes the result by
//     the endpoint's rule (flag, listWhenShaped<T>(key), objectAsRead<T>(key),
//     objectWhenNoError<T>(key), listWhenNoError<T>(key), or a lambda), and the completion
//     gets (operation, result, text) once, text null on success. Account endpoints use
//     deliverAccount(complete) instead: a success without an account is an error too.
//  5. Upward effects (likes, marks, the chat identity) go through ApiHooks inside the map,
//     before the completion runs.
// Tests: one table row per endpoint in tests/api/net (request sent, reply -> result and text).
class QDMapiNet final : public QDNetBase
{
public:
    static const QDMapiNet &shared();

    QString ApiServer() const override;
    // {"Qd-Token": token id} from the stored token record (TokenRecord); none without a token.
    SXNetHeaders defaultHeader() const override;
    bool allowInvalidHttps() const override { return false; }

    using AccountComplete = QDComplete<QSharedPointer<XUser>>;

    // --- Accounts ---
    // Every endpoint answering an account answers an error text ("未知错误" when the server gave
    // none) instead of an account whenever the reply holds no "user_info" account with an id.
    // POST "sign_in": password sign-in.
    static SXNetOperation *getEmailLoginName(const QString &loginName, const QString &secret,
        QObject *context, AccountComplete complete);
    // POST "sign_up": e-mail sign-up; the new account has no internal account yet.
    static SXNetOperation *signUp(const QString &email, const QString &name, const QString &secret,
        QObject *context, AccountComplete complete);
    // POST "oauth_signin": sign-in through an outside account.
    static SXNetOperation *ThirdPartyLanding(const QString &oauthId, const QString &oauthName,
        const QString &oauthType, const QString &accessToken, const QString &expiresin,
        QObject *context, AccountComplete complete);
    // POST "oauth_signup": a new account for an outside identity.
    static SXNetOperation *ThirdPartyRegisterloginName(const QString &loginName,
        const QString &nickName, const QString &password, const QString &oauthId,
        const QString &authName, const QString &oauthType, const QString &accessToken,
        const QString &expries, QObject *context, AccountComplete complete);
    // POST "bind_oauth": binds an outside account to the signed-in one (whose login name is
    // sent; `loginName` is not).
    static SXNetOperation *ThirdPartyAccentBindingloginName(const QString &loginName,
        const QString &isbind, const QString &password, const QString &oauthId,
        const QString &authName, const QString &oauthType, const QString &accessToken,
        const QString &expries, QObject *context, AccountComplete complete);
    // POST "bind_internal": binds an internal (training) account.
    static SXNetOperation *internetBind(
        const QString &bindName, const QString &pwd, QObject *context, QDFlagComplete complete);
    // Multipart POST "update_user": one profile field; "avator" takes a QImage sent as JPEG.
    static SXNetOperation *updateUserField(
        const QString &field, const QVariant &vaule, QObject *context, AccountComplete complete);
    // POST "update_user": the nick name of the given login name.
    static SXNetOperation *update_userPost(const QString &loginName, const QString &nikeName,
        QObject *context, AccountComplete complete);
    // POST "change_password".
    static SXNetOperation *userUpdatePasswordOld(const QString &oldPassword,
        const QString &newPassword, QObject *context, QDFlagComplete complete);
    // POST "switch_platform": `platformId` is sent as given.
    static SXNetOperation *getSwitchPlatform(
        const QVariant &platformId, QObject *context, AccountComplete complete);

    // --- Start-up, inbox and feedback ---
    // POST "sync_config": answers the whole reply. A successful reply's "chat_info" object
    // becomes the stored chat identity; a failed or malformed one leaves it alone.
    static SXNetOperation *getSync_configDid(const QString &did, const QString &os,
        const QString &model, const QString &build, const QString &source, const QString &geo,
        const QString &apps, QObject *context, QDComplete<QJsonValue> complete);
    // GET "message_list": the inbox, never null (empty unless the reply holds a "list").
    static SXNetOperation *message_listComplete(
        QObject *context, QDComplete<QList<QSharedPointer<MyMessagelistModel>>> complete);
    // POST "message_read".
    static SXNetOperation *messageViewd(
        const QString &messageId, QObject *context, QDFlagComplete complete);
    // POST to `path` with the caller's parameters; the kit's answer as it is (no judging).
    static SXNetOperation *feedbackPost(
        const QString &path, const QVariantMap &pars, QObject *context, SXNetComplete complete);
    // GET "check_update": the value at "version.latest", whatever the text.
    static SXNetOperation *checkUpdate(QObject *context, QDComplete<QJsonValue> complete);
    // GET "module_list": the whole reply on success, Undefined otherwise.
    static SXNetOperation *getModuleList(QObject *context, QDComplete<QJsonValue> complete);

    // ---------------------------------------------------------------------------------------
    // Learning, board and training endpoints: implemented in qdmapinet_learning.cpp,
    // qdmapinet_board.cpp and qdmapinet_training.cpp.
    // ---------------------------------------------------------------------------------------
    template<class T> using ListComplete = QDComplete<QList<QSharedPointer<T>>>;
    template<class T> using ObjectComplete = QDComplete<QSharedPointer<T>>;

    // --- Learning (course information and study history send the internal login name, the
    // micro-course endpoints and likes the user login name) ---
    // GET "recommends": the home recommendations ("list"), when no error.
    static SXNetOperation *recommendsListComplete(
        QObject *context, ListComplete<QDIndexRecommendItem> complete);
    // GET "course_info": one course with its teacher and chapters ("course"), when no error.
    static SXNetOperation *courseInfo(
        const QString &courseId, QObject *context, ObjectComplete<QDCourseInfo> complete);
    // GET "study_history": the learner's 20 latest courses ("course_list"), when no error.
    static SXNetOperation *studyHistoryComplete(QObject *context, ListComplete<QDCourse> complete);
    // GET "weike_channels": the micro-course channels ("channels"), when no error.
    static SXNetOperation *getMicroCourseChannels(
        QObject *context, ListComplete<MicroCourseChannel> complete);
    // GET "weike_list": the micro-courses of a channel before a time stamp, when no error.
    static SXNetOperation *getMicroCourseList(const QString &channelId, const QString &beforeTs,
        QObject *context, ListComplete<MicroCourseListModel> complete);
    // GET "weike_info": a micro-course's summary ("weike"), when no error.
    static SXNetOperation *getMicroCourseDetail(
        const QString &courseId, QObject *context, ObjectComplete<MicroSummaryModel> complete);
    // GET "weike_info": a micro-course as a list entry ("weike"), also from a failed reply.
    static SXNetOperation *course(
        const QString &courseId, QObject *context, ObjectComplete<MicroCourseListModel> complete);
    // GET "weike_comment_list": a page of comments before a time stamp. Failures reach the
    // completion too (an empty list and the text), so a waiting list stops loading.
    static SXNetOperation *commentListByCourseId(const QString &courseId, const QString &start,
        qint64 size, QObject *context, ListComplete<QDMIcroCourseCommentModel> complete);
    // POST "comment_weike": a comment on a micro-course.
    static SXNetOperation *postComment(
        const QString &content, const QString &courseId, QObject *context, QDFlagComplete complete);
    // GET "recommend_weike_list": micro-courses like this one. Failures reach the completion
    // too (an empty list and the text).
    static SXNetOperation *recommendCourseId(const QString &courseId, QObject *context,
        ListComplete<QDMicroCourseRecommentModel> complete);
    // POST "add_vote": a like (0 topic, 1 from the topic page, 3 comment, 4 micro-course); a
    // success is recorded on this device before the completion runs.
    static SXNetOperation *like(
        quint64 type, const QString &keyId, QObject *context, QDFlagComplete complete);
    // POST "save_weike_progress": (reply, success, text); nothing in the app calls it.
    using ReplyFlagComplete
        = std::function<void(const QJsonValue &reply, bool ok, const QString &errorText)>;
    static SXNetOperation *upWeiKeProgress(const QString &courseId, const QString &location,
        QObject *context, ReplyFlagComplete complete);

    // --- Board (all send the user login name) ---
    // GET "topic_list": a channel's topics before a time stamp, when no error.
    static SXNetOperation *getTopic_list(const QString &channelId, const QString &beforeTs,
        QObject *context, ListComplete<QDTopic> complete);
    // GET "topic_info": one topic ("topic"), also from a failed reply.
    static SXNetOperation *getDetailTopic(
        const QString &topicId, QObject *context, ObjectComplete<QDTopic> complete);
    // POST "comment_topic": a reply to a topic.
    static SXNetOperation *commentTopic(
        const QString &topicId, const QString &content, QObject *context, QDFlagComplete complete);
    // POST "follow_topic" / "unfollow_topic": a success changes this device's marks before
    // the completion runs.
    static SXNetOperation *follow_topic(
        const QString &topicId, QObject *context, QDFlagComplete complete);
    static SXNetOperation *unfollow_topic(
        const QString &topicId, QObject *context, QDFlagComplete complete);
    // POST "add_topic": a new topic; its title always goes empty (the server takes none).
    static SXNetOperation *pubTopic(const QString &content, const QString &uuidId,
        const QString &moduleChannel_id, const QString &moduleTitle, QObject *context,
        QDFlagComplete complete);
    // Multipart POST "upload_pic": one picture of a new topic, as JPEG. Module id, module
    // name and content are not sent.
    static SXNetOperation *pubTopicImage(const QImage &image, const QString &uuid, qint64 index,
        const QString &moduleId, const QString &moduleName, const QString &content,
        QObject *context, QDFlagComplete complete);
    // POST "content_report": a report of a topic or comment.
    static SXNetOperation *report(qint64 contentType, const QString &keyId, const QString &content,
        QObject *context, QDFlagComplete complete);
    // GET "my_topic" (query in the path): the learner's own topics before a time stamp (the
    // first page without one), also from a failed reply.
    static SXNetOperation *myTopicsStart(
        const QString &beforeTs, QObject *context, ListComplete<QDTopic> complete);
    // GET "my_comments": the learner's replies, also from a failed reply.
    static SXNetOperation *myPostsStart(
        const QString &beforeTs, qint64 rl_flag, QObject *context, ListComplete<QDPost> complete);
    // GET "my_follow": the followed topics, 25 a page, also from a failed reply.
    static SXNetOperation *myMarksStart(
        const QString &beforeTs, QObject *context, ListComplete<QDMark> complete);

    // --- Plans, exams and orders (all send the internal login name) ---
    // GET "plan_list": the learner's plans, also from a failed reply.
    static SXNetOperation *planListComplete(QObject *context, ListComplete<QDPlan> complete);
    // GET "plan_info": one plan ("plan"), also from a failed reply.
    static SXNetOperation *planInfo(
        const QString &planId, QObject *context, ObjectComplete<QDPlanInfo> complete);
    // GET "paper_info": the exam paper ("paper"), when no error.
    static SXNetOperation *examInfo(
        const QString &examId, QObject *context, ObjectComplete<QDExamItem> complete);
    // POST "answer_question": one answer (a null answer goes empty).
    static SXNetOperation *examAnswer(const QString &paperId, const QString &questionId,
        const QString &answer, QObject *context, QDFlagComplete complete);
    // POST "answer_question" with "mark" 2 (set) or 0 (cleared) and an empty answer:
    // (operation, whole reply, the question id given, text), whatever the text.
    using MarkComplete = std::function<void(SXNetOperation *operation, const QJsonValue &reply,
        const QString &questionId, const QString &errorText)>;
    static SXNetOperation *markAnswer(const QString &paperId, const QString &questionId, bool mark,
        QObject *context, MarkComplete complete);
    // POST "submit_paper": the value at "result", whatever the text.
    static SXNetOperation *examSubmitPaper(
        const QString &paperId, QObject *context, QDComplete<QJsonValue> complete);
    // GET "exam_status": (operation, "action", "record_id", text), whatever the text.
    using ExamStatusComplete = std::function<void(SXNetOperation *operation,
        const QJsonValue &action, const QJsonValue &recordId, const QString &errorText)>;
    static SXNetOperation *checkExamStatus(
        const QString &examId, QObject *context, ExamStatusComplete complete);
    // POST "offline_pay": unlocks a plan offline.
    static SXNetOperation *unlockPlanOffline(
        const QString &planId, QObject *context, QDFlagComplete complete);
    // POST "card_pay": unlocks a plan with an activation card; the card's password travels
    // as typed (the server expects it so) and is never logged.
    static SXNetOperation *unlockPlan(const QString &planId, const QString &cardNo,
        const QString &pwd, QObject *context, QDFlagComplete complete);
    // POST "create_plan_order": an order for a plan ("order"), when no error.
    static SXNetOperation *planCardOrderCreate(
        const QString &planId, QObject *context, ObjectComplete<planOrderModel> complete);
    // POST "create_course_order": an order for chosen courses (entity ids joined by ","),
    // when no error.
    static SXNetOperation *orderPlanCoursePlanID(const QString &planId,
        const QString &couseListEntityIds, QObject *context,
        ObjectComplete<planOrderModel> complete);
    // POST "delete_order".
    static SXNetOperation *orderDelete(
        const QString &orderId, QObject *context, QDFlagComplete complete);
    // GET "order_list": kOrderPageSize orders of a status (0 unpaid, 1 paid), newest first,
    // from `pageOffset`, which counts orders (0, 30, 60, ...), when no error. Without a bound
    // internal account nothing is sent, nullptr is answered and the completion gets
    // noInternalAccountText() (once, later, on the context's thread).
    static constexpr int kOrderPageSize = 30;
    static SXNetOperation *orderList(qint64 orderStatus, qint64 pageOffset, QObject *context,
        ListComplete<planOrderModel> complete);
    static const QString &noInternalAccountText();

private:
    QDMapiNet() = default;
};
