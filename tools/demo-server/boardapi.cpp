/*
 * Serves the discussion board: topics live in one JSON array seeded from the "topics" key of the
 * data, and each topic stores its replies inline. addRoutes registers every handler on the main
 * table, the older table or both; the older routes read F-prefixed field names and forward them to
 * the same methods. Sign-in checks go through AccountApi, likes through Votes, and stored pictures
 * through ResourceFiles. Follows are kept per login, newest first. Pictures uploaded before their
 * topic exists wait in a pending map keyed by the client's topic id until addTopic takes them.
 */
#include "boardapi.h"

#include "accountapi.h"
#include "envelope.h"
#include "jsonlist.h"
#include "resourcefiles.h"
#include "servertime.h"
#include "votes.h"

using namespace envelope;

namespace {

const QString kId = QStringLiteral("id");
const QString kLogin = QStringLiteral("login_name");
const QString kTopicId = QStringLiteral("topic_id");
const QString kReplies = QStringLiteral("replies");
const QString kTimestamp = QStringLiteral("timestamp");
const QString kBeforeTs = QStringLiteral("before_ts");
const QString kImageUrls = QStringLiteral("image_urls");
const QString kVotes = QStringLiteral("votes");
// kPage is the page size for most lists; kMaxReply counts QString code units; kMaxPictures caps a
// topic's pictures and also bounds the slot index to 0..8; kMaxClientId and kMaxPendingTopics
// limit pending ids and entries.
constexpr qsizetype kPage = 10;
constexpr qsizetype kMaxReply = 500;
constexpr int kMaxPictures = 8;
constexpr qsizetype kMaxClientId = 64;
constexpr qsizetype kMaxPendingTopics = 100;
// Vote types passed to Votes; only a page like may also land on a reply in countVote.
constexpr int kTopicLike = 0;
constexpr int kPageLike = 1;

// The keys a topic carries in the replies; the stored entry also has its channel and replies.
const QStringList kTopicKeys {QStringLiteral("author"), QStringLiteral("content"),
    QStringLiteral("created_at"), kId, kImageUrls, QStringLiteral("on_top"),
    QStringLiteral("reads"), kTimestamp, QStringLiteral("title"), kVotes};

// A value that is not a JSON string escapes to an empty string.
QString esc(const QJsonValue &value)
{
    return value.toString().toHtmlEscaped();
}

// The time of a topic's newest reply, or of the topic itself.
QString replyTime(const QJsonObject &topic)
{
    // Takes the largest stamp in string order across the topic and its replies, so a topic without
    // replies reports its own timestamp.
    QString latest = topic.value(kTimestamp).toString();
    for (const QJsonValue &reply : topic.value(kReplies).toArray())
        latest = qMax(latest, reply.toObject().value(kTimestamp).toString());
    return latest;
}

} // namespace

BoardApi::BoardApi(
    const QJsonObject &data, const AccountApi &accounts, Votes &votes, ResourceFiles &files)
    : m_accounts(accounts)
    , m_votes(votes)
    , m_files(files)
    , m_topics(data.value(QStringLiteral("topics")).toArray())
{ }

void BoardApi::addRoutes(ServerRoutes &routes)
{
    // Wraps a member pointer in a handler that captures this, so the BoardApi must outlive both
    // route tables.
    const auto bind = [this](auto method) {
        return [this, method](const ApiRequest &request) { return (this->*method)(request); };
    };
    routes.main.insert(QStringLiteral("topic_list"), bind(&BoardApi::topicList));
    routes.main.insert(QStringLiteral("topic_info"), bind(&BoardApi::topicInfo));
    // topic_info answers on both servers with the same request fields.
    routes.old.insert(QStringLiteral("topic_info"), bind(&BoardApi::topicInfo));
    routes.main.insert(QStringLiteral("comment_topic"), bind(&BoardApi::commentTopic));
    routes.main.insert(QStringLiteral("content_report"), bind(&BoardApi::report));
    routes.main.insert(QStringLiteral("my_topic"), bind(&BoardApi::myTopics));
    routes.main.insert(QStringLiteral("my_comments"), bind(&BoardApi::myComments));
    routes.main.insert(QStringLiteral("my_follow"), bind(&BoardApi::myFollows));
    routes.old.insert(
        QStringLiteral("find_topic_list_by_reply_time"), bind(&BoardApi::topicsByReplyTime));
    routes.main.insert(QStringLiteral("follow_topic"), [this](const ApiRequest &request) {
        return follow(request.value(kTopicId), request.value(kLogin), true);
    });
    routes.main.insert(QStringLiteral("unfollow_topic"), [this](const ApiRequest &request) {
        return follow(request.value(kTopicId), request.value(kLogin), false);
    });
    // The older server has only this follow route; unfollow exists on the main table alone.
    routes.old.insert(QStringLiteral("user_attend_topic"), [this](const ApiRequest &request) {
        return follow(request.value(QStringLiteral("FTopicId")),
            request.value(QStringLiteral("FUserName")), true);
    });
    routes.main.insert(QStringLiteral("add_topic"), [this](const ApiRequest &request) {
        return addTopic(request.value(kLogin), request.value(kId),
            request.value(QStringLiteral("channel_id")), request.value(QStringLiteral("title")),
            request.value(QStringLiteral("content")));
    });
    routes.old.insert(QStringLiteral("pub_bbs_topic"), [this](const ApiRequest &request) {
        return addTopic(request.value(QStringLiteral("FUserName")),
            request.value(QStringLiteral("FId")), request.value(QStringLiteral("FModuleId")),
            request.value(QStringLiteral("FTitle")), request.value(QStringLiteral("FContent")));
    });
    // The multipart file field is "file" on the main server and "p" on the older one.
    routes.main.insert(QStringLiteral("upload_pic"), [this](const ApiRequest &request) {
        return addPicture(request.value(kLogin), request.value(kTopicId),
            request.value(QStringLiteral("index")), request.files(), QStringLiteral("file"));
    });
    routes.old.insert(QStringLiteral("upload_file_pic"), [this](const ApiRequest &request) {
        return addPicture(request.value(QStringLiteral("FUserName")),
            request.value(QStringLiteral("FId")), request.value(QStringLiteral("FIndex")),
            request.files(), QStringLiteral("p"));
    });
}

qsizetype BoardApi::topicIndex(const QString &id) const
{
    return jsonlist::indexOf(m_topics, id);
}

bool BoardApi::countVote(int type, const QString &id)
{
    // A topic id matches first for either vote type; only a page like falls through to the
    // replies, so type 0 with a reply id such as "r3" returns false.
    const qsizetype at = topicIndex(id);
    if (at >= 0) {
        QJsonObject topic = m_topics.at(at).toObject();
        topic.insert(kVotes, topic.value(kVotes).toInteger() + 1);
        // QJsonArray holds values, so the changed object must be written back with replace or the
        // count is lost.
        m_topics.replace(at, topic);
        return true;
    }
    if (type != kPageLike)
        return false;
    // Stops at the first topic holding a reply with that id; the reply array and then the topic
    // are written back in turn.
    for (qsizetype i = 0; i < m_topics.size(); ++i) {
        QJsonObject topic = m_topics.at(i).toObject();
        QJsonArray replies = topic.value(kReplies).toArray();
        const qsizetype r = jsonlist::indexOf(replies, id);
        if (r < 0)
            continue;
        QJsonObject reply = replies.at(r).toObject();
        reply.insert(kVotes, reply.value(kVotes).toInteger() + 1);
        replies.replace(r, reply);
        topic.insert(kReplies, replies);
        m_topics.replace(i, topic);
        return true;
    }
    return false;
}

QString BoardApi::topicHtml(const QString &id, const QString &login) const
{
    const qsizetype at = topicIndex(id);
    if (at < 0)
        return {};
    const QJsonObject topic = m_topics.at(at).toObject();
    const QJsonObject author = topic.value(QStringLiteral("author")).toObject();
    // The viewer follows the topic when their list holds its id; a login with no follows gives an
    // empty list.
    const auto &follows = m_follows.value(login);
    const bool following = std::any_of(
        follows.cbegin(), follows.cend(), [&](const auto &entry) { return entry.first == id; });
    // Every text taken from the topic is HTML-escaped; the content is escaped first and newlines
    // become <br> afterwards, so the tags survive. The follow link carries the current state as
    // "true" or "false".
    QString html
        = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width\"><style>"
                         "body{font-family:sans-serif;margin:12px;color:#333}"
                         ".meta{color:#999;font-size:13px}.reply{border-top:1px solid #eee;"
                         "padding:8px 0}img{max-width:100%}a{color:#df7852;text-decoration:none}"
                         "</style></head><body><h3>%1</h3><p class=\"meta\">%2 · %3 · 阅读 %4"
                         " <a id=\"follow\" href=\"follow:%5\">%6</a></p><div>%7</div>")
              .arg(esc(topic.value(QStringLiteral("title"))),
                  esc(author.value(QStringLiteral("name"))),
                  esc(topic.value(QStringLiteral("created_at"))),
                  QString::number(topic.value(QStringLiteral("reads")).toInteger()),
                  following ? QStringLiteral("true") : QStringLiteral("false"),
                  following ? QStringLiteral("已关注") : QStringLiteral("关注"),
                  esc(topic.value(QStringLiteral("content")))
                      .replace(u'\n', QStringLiteral("<br>")));
    for (const QJsonValue &url : topic.value(kImageUrls).toArray())
        html += QStringLiteral("<p><img src=\"%1\"></p>").arg(esc(url));
    const QJsonArray replies = topic.value(kReplies).toArray();
    html += QStringLiteral("<h4>全部回复 (%1)</h4>").arg(replies.size());
    for (const QJsonValue &value : replies) {
        const QJsonObject reply = value.toObject();
        const QString replyId = reply.value(kId).toString().toHtmlEscaped();
        const bool liked = m_votes.hasLiked(login, kPageLike, reply.value(kId).toString());
        // %4 appears twice and QString::arg fills each occurrence, so both the like link and the
        // report link carry the reply id; the like label reads the page-like state from Votes.
        html += QStringLiteral("<div class=\"reply\"><p class=\"meta\">%1 · %2</p><p>%3</p>"
                               "<p class=\"meta\"><a href=\"js:?action=appzan&id=%4\">%5 %6</a>"
                               " <a href=\"js:?action=more&id=%4\">举报</a></p></div>")
                    .arg(esc(reply.value(QStringLiteral("author"))
                                 .toObject()
                                 .value(QStringLiteral("name"))),
                        esc(reply.value(kTimestamp)), esc(reply.value(QStringLiteral("content"))),
                        replyId, liked ? QStringLiteral("已赞") : QStringLiteral("赞"),
                        QString::number(reply.value(kVotes).toInteger()));
    }
    html += QStringLiteral("</body></html>");
    return html;
}

QJsonObject BoardApi::publicTopic(
    const QJsonObject &topic, const QString &login, bool withHtml) const
{
    QJsonObject result;
    // Only the listed keys are copied, so channel_id, login_name and the reply objects stay out;
    // comments is derived as the reply count.
    for (const QString &key : kTopicKeys)
        result.insert(key, topic.value(key));
    const QString id = topic.value(kId).toString();
    result.insert(QStringLiteral("comments"), topic.value(kReplies).toArray().size());
    // has_voted is true when the viewer holds either vote type on the topic id.
    result.insert(QStringLiteral("has_voted"),
        m_votes.hasLiked(login, kTopicLike, id) || m_votes.hasLiked(login, kPageLike, id));
    // The HTML page is built only for topic_info, not for list entries.
    if (withHtml)
        result.insert(QStringLiteral("html"), topicHtml(id, login));
    return result;
}

QJsonObject BoardApi::topicList(const ApiRequest &request) const
{
    const QString channel = request.value(QStringLiteral("channel_id"));
    const QString login = request.value(kLogin);
    QList<QJsonObject> entries;
    // Matching topics are collected in stored order and only then handed to jsonlist::page with
    // the before_ts cursor.
    for (const QJsonObject &topic : jsonlist::objects(m_topics)) {
        if (topic.value(QStringLiteral("channel_id")).toString() == channel)
            entries.append(publicTopic(topic, login, false));
    }
    return ok(QStringLiteral("list"),
        jsonlist::toArray(jsonlist::page(entries, request.value(kBeforeTs), kPage)));
}

QJsonObject BoardApi::topicInfo(const ApiRequest &request) const
{
    const qsizetype at = topicIndex(request.value(kTopicId));
    if (at < 0)
        return fail(QStringLiteral("话题不存在或已删除"), 404);
    return ok(QStringLiteral("topic"),
        publicTopic(m_topics.at(at).toObject(), request.value(kLogin), true));
}

QJsonObject BoardApi::commentTopic(const ApiRequest &request)
{
    // Checks run in order: signed in, topic exists, trimmed content not empty, at most 500 code
    // units; the first one that fails decides the reply.
    const QJsonObject author = m_accounts.authorOf(request.value(kLogin));
    if (author.isEmpty())
        return notSignedIn();
    const qsizetype at = topicIndex(request.value(kTopicId));
    if (at < 0)
        return fail(QStringLiteral("话题不存在或已删除"), 404);
    const QString content = request.value(QStringLiteral("content")).trimmed();
    if (content.isEmpty())
        return fail(QStringLiteral("回复内容不能为空"));
    if (content.size() > kMaxReply)
        return fail(QStringLiteral("回复不能超过500字"));
    QJsonObject topic = m_topics.at(at).toObject();
    QJsonArray replies = topic.value(kReplies).toArray();
    // Reply ids come from a running counter: with m_nextReply at 7 this reply is "r7" and the next
    // "r8". The login is stored so myComments can find the reply, and votes starts at 0 for
    // countVote.
    replies.append(QJsonObject {{kId, QStringLiteral("r%1").arg(m_nextReply++)},
        {QStringLiteral("author"), author}, {QStringLiteral("login_name"), request.value(kLogin)},
        {QStringLiteral("content"), content}, {kTimestamp, servertime::stamp()}, {kVotes, 0}});
    topic.insert(kReplies, replies);
    m_topics.replace(at, topic);
    return ok();
}

QJsonObject BoardApi::follow(const QString &topicId, const QString &login, bool on)
{
    // Both following and unfollowing need an account and an existing topic.
    if (m_accounts.userInfo(login).isEmpty())
        return notSignedIn();
    if (topicIndex(topicId) < 0)
        return fail(QStringLiteral("话题不存在或已删除"), 404);
    // Indexing creates an empty list for the login even on unfollow. Removing the old entry first
    // keeps one entry per topic, so following again moves it to the front with a new stamp;
    // unfollowing a topic that was never followed still succeeds.
    auto &follows = m_follows[login];
    follows.removeIf([&](const auto &entry) { return entry.first == topicId; });
    if (on)
        follows.prepend({topicId, servertime::stamp()});
    return ok();
}

QJsonObject BoardApi::addTopic(const QString &login, const QString &clientId,
    const QString &channel, const QString &title, const QString &content)
{
    const QJsonObject author = m_accounts.authorOf(login);
    if (author.isEmpty())
        return notSignedIn();
    const QString text = content.trimmed();
    if (text.isEmpty())
        return fail(QStringLiteral("话题内容不能为空"));
    if (channel.isEmpty())
        return fail(QStringLiteral("请选择版块"));
    // The client chooses the topic id; an empty id or one already in use is refused, which keeps
    // ids unique in m_topics.
    if (clientId.isEmpty() || topicIndex(clientId) >= 0)
        return fail(QStringLiteral("话题编号无效"));
    // The client sends no title: the first line of the text stands for it.
    const QString heading = title.trimmed().isEmpty() ? text.section(u'\n', 0, 0).left(20) : title;
    const QString now = servertime::stamp();
    // created_at keeps the first 16 characters of the stamp while timestamp keeps all of it; the
    // stored entry also holds channel_id, login_name and replies beside the public keys.
    m_topics.append(QJsonObject {{kId, clientId}, {QStringLiteral("channel_id"), channel},
        {QStringLiteral("author"), author}, {QStringLiteral("login_name"), login},
        {QStringLiteral("title"), heading}, {QStringLiteral("content"), text},
        {QStringLiteral("created_at"), now.left(16)}, {kTimestamp, now}, {kImageUrls, QJsonArray()},
        {QStringLiteral("on_top"), false}, {QStringLiteral("reads"), 0}, {kVotes, 0},
        {kReplies, QJsonArray()}});
    // The pictures that came first, in their index order.
    PendingPictures pending = m_pending.take(clientId);
    // take removes the pending entry whatever happens next, so pictures sent under another login
    // are dropped rather than attached.
    if (pending.login == login && !pending.pictures.isEmpty()) {
        // stable_sort keeps uploads with equal indexes in arrival order: slots 2, 0, 2 become 0,
        // 2, 2 with the two 2s as they came.
        std::stable_sort(pending.pictures.begin(), pending.pictures.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        QJsonArray urls;
        for (const auto &picture : std::as_const(pending.pictures))
            urls.append(picture.second);
        // The new topic is the last element, since it was just appended.
        QJsonObject topic = m_topics.last().toObject();
        topic.insert(kImageUrls, urls);
        m_topics.replace(m_topics.size() - 1, topic);
    }
    return ok();
}

QJsonObject BoardApi::addPicture(const QString &login, const QString &topicId, const QString &index,
    const QList<UploadedFile> &files, const QString &field)
{
    // Only signed-in users may upload.
    if (m_accounts.userInfo(login).isEmpty())
        return notSignedIn();
    const qsizetype at = topicIndex(topicId);
    // An unknown id is accepted as a future topic id only when it is 1 to 64 characters long; an
    // existing topic must belong to the uploader.
    if (at < 0 && (topicId.isEmpty() || topicId.size() > kMaxClientId))
        return fail(QStringLiteral("话题编号无效"));
    if (at >= 0
        && m_topics.at(at).toObject().value(QStringLiteral("login_name")).toString() != login)
        return fail(QStringLiteral("只能给自己的话题添加图片"), 403);
    // The first file part under the route's field name is used and any other parts are ignored.
    const auto file = std::find_if(
        files.cbegin(), files.cend(), [&](const UploadedFile &f) { return f.field == field; });
    if (file == files.cend())
        return fail(QStringLiteral("没有收到图片"));
    bool numeric = false;
    const int slot = index.toInt(&numeric);
    // The index must be an integer from 0 to 8 inclusive; it only orders the pictures and does not
    // fix a position.
    if (!numeric || slot < 0 || slot > kMaxPictures)
        return fail(QStringLiteral("图片序号无效"));
    if (at < 0) {
        // The topic comes after its pictures: keep them for it.
        // A new topic id counts against the cap before it takes a place.
        if (!m_pending.contains(topicId) && m_pending.size() >= kMaxPendingTopics)
            return fail(QStringLiteral("图片序号无效"));
        // operator[] creates the entry on first use; its login is set only after a successful
        // store.
        PendingPictures &pending = m_pending[topicId];
        if (!pending.login.isEmpty() && pending.login != login)
            return fail(QStringLiteral("只能给自己的话题添加图片"), 403);
        if (pending.pictures.size() >= kMaxPictures)
            return fail(QStringLiteral("图片序号无效"));
        const QString path = m_files.storeUpload(file->data);
        // A failed store removes an entry that holds no pictures, so it does not count against the
        // 100-entry cap.
        if (path.isEmpty()) {
            if (pending.pictures.isEmpty())
                m_pending.remove(topicId);
            return fail(QStringLiteral("图片上传失败"));
        }
        pending.login = login;
        pending.pictures.append({slot, m_files.baseUrl() + u'/' + path});
        return ok();
    }
    QJsonObject topic = m_topics.at(at).toObject();
    QJsonArray urls = topic.value(kImageUrls).toArray();
    // An existing topic takes at most 8 pictures, whatever the slot.
    if (urls.size() >= kMaxPictures)
        return fail(QStringLiteral("图片序号无效"));
    const QString path = m_files.storeUpload(file->data);
    if (path.isEmpty())
        return fail(QStringLiteral("图片上传失败"));
    // Pictures arrive one request each; keep them in their index order.
    const QString url = m_files.baseUrl() + u'/' + path;
    // The slot is clamped to the list size: with two URLs, slot 5 appends at position 2 and slot 0
    // goes first, shifting the others back.
    urls.insert(qMin<qsizetype>(slot, urls.size()), url);
    topic.insert(kImageUrls, urls);
    m_topics.replace(at, topic);
    return ok();
}

QJsonObject BoardApi::report(const ApiRequest &request)
{
    if (m_accounts.userInfo(request.value(kLogin)).isEmpty())
        return notSignedIn();
    // Only object_id is required; content_type and content are stored as sent, possibly empty.
    if (request.value(QStringLiteral("object_id")).isEmpty())
        return fail(QStringLiteral("举报对象无效"));
    m_reports.append({{QStringLiteral("object_id"), request.value(QStringLiteral("object_id"))},
        {QStringLiteral("content_type"), request.value(QStringLiteral("content_type"))},
        {QStringLiteral("content"), request.value(QStringLiteral("content"))}});
    return ok();
}

QJsonObject BoardApi::myTopics(const ApiRequest &request) const
{
    const QString login = request.value(kLogin);
    if (m_accounts.userInfo(login).isEmpty())
        return notSignedIn();
    QList<QJsonObject> entries;
    // Lists the topics whose stored login_name is the signed-in user, with that user's own vote
    // state.
    for (const QJsonObject &topic : jsonlist::objects(m_topics)) {
        if (topic.value(QStringLiteral("login_name")).toString() == login)
            entries.append(publicTopic(topic, login, false));
    }
    return ok(QStringLiteral("list"),
        jsonlist::toArray(jsonlist::page(entries, request.value(kBeforeTs), kPage)));
}

QJsonObject BoardApi::myComments(const ApiRequest &request) const
{
    const QString login = request.value(kLogin);
    if (m_accounts.userInfo(login).isEmpty())
        return notSignedIn();
    QList<QJsonObject> entries;
    for (const QJsonObject &topic : jsonlist::objects(m_topics)) {
        for (const QJsonObject &reply : jsonlist::objects(topic.value(kReplies).toArray())) {
            // Each matching reply becomes its own entry, with the reply's content and timestamp
            // but the topic's id and title, so paging by before_ts runs on reply times.
            if (reply.value(QStringLiteral("login_name")).toString() != login)
                continue;
            // "id" opens the replied topic.
            entries.append({{kId, topic.value(kId)},
                {QStringLiteral("content"), reply.value(QStringLiteral("content"))},
                {QStringLiteral("title"), topic.value(QStringLiteral("title"))},
                {kTimestamp, reply.value(kTimestamp)}, {kImageUrls, QJsonArray()}});
        }
    }
    return ok(QStringLiteral("list"),
        jsonlist::toArray(jsonlist::page(entries, request.value(kBeforeTs), kPage)));
}

QJsonObject BoardApi::myFollows(const ApiRequest &request) const
{
    const QString login = request.value(kLogin);
    if (m_accounts.userInfo(login).isEmpty())
        return notSignedIn();
    QList<QJsonObject> entries;
    // Entries follow the m_follows order, newest follow first, and their timestamp is the follow
    // time rather than the topic's.
    for (const auto &[topicId, since] : m_follows.value(login)) {
        const QJsonObject topic = jsonlist::find(m_topics, topicId);
        entries.append(
            {{kId, topicId}, {QStringLiteral("title"), topic.value(QStringLiteral("title"))},
                {kTimestamp, since}, {QStringLiteral("type"), 0}});
    }
    // Unlike the other lists, the page size comes from the client's page_size, with 25 passed to
    // jsonlist::pageSize.
    const qsizetype size = jsonlist::pageSize(request.value(QStringLiteral("page_size")), 25);
    return ok(QStringLiteral("list"),
        jsonlist::toArray(jsonlist::page(entries, request.value(kBeforeTs), size)));
}

QJsonObject BoardApi::topicsByReplyTime(const ApiRequest &request) const
{
    const QString channel = request.value(QStringLiteral("FChannelId"));
    QList<QJsonObject> entries;
    for (const QJsonObject &topic : jsonlist::objects(m_topics)) {
        if (topic.value(QStringLiteral("channel_id")).toString() != channel)
            continue;
        // The older route carries no login, so the vote state is asked for an empty login.
        QJsonObject entry = publicTopic(topic, QString(), false);
        entry.insert(QStringLiteral("FReplyTime"), replyTime(topic));
        entries.append(entry);
    }
    // Paging uses FReplyTime both as the request cursor and as the key named to jsonlist::page, in
    // place of before_ts.
    return ok(QStringLiteral("rows"),
        jsonlist::toArray(jsonlist::page(entries, request.value(QStringLiteral("FReplyTime")),
            kPage, QStringLiteral("FReplyTime"))));
}
