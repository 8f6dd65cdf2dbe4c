/*
 * Pages a channel's topics through QDMapiNet. loadData fetches the first page with an empty cursor
 * and replaces the held list; loadMore asks for the page before m_offsetStr and appends it. Both
 * go through loadPageByOffset, which binds the reply to the context m_operation hands out. The
 * next cursor is the time stamp of the last topic received, and loadCache also restores it from
 * the disk snapshot. Likes and comments raise the count on the held topic object once the server
 * answers ok.
 */
#include "topics/list/qdtopicviewmodel.h"

#include "api/net/qdmapinet.h"

namespace {

constexpr quint64 kTopicLikeType = 0;

} // namespace

QDTopicViewModel::QDTopicViewModel(QObject *parent)
    : SXViewModel(parent)
{ }

QDTopicViewModel::~QDTopicViewModel() = default;

// A null error text means success. Any other text, even an empty one, becomes an SXError with code
// -1.
std::optional<SXError> QDTopicViewModel::errorFor(const QString &errorText)
{
    if (errorText.isNull())
        return std::nullopt;
    return SXError {QStringLiteral("QDMapiNet"), -1, errorText, {}};
}

// An empty list, or a last object that is not a QDTopic, gives a null cursor: the same cursor
// loadData sends for the first page.
QString QDTopicViewModel::cursorOf(const ATCModelList &objs)
{
    const auto last = objs.isEmpty() ? nullptr : qSharedPointerObjectCast<QDTopic>(objs.last());
    return last ? last->timestamp : QString();
}

void QDTopicViewModel::loadCache(CacheComplete complete)
{
    // The cursor comes from the snapshot, so a load-more made before any network answer continues
    // after the cached topics.
    loadCacheFromDisk([this, complete = std::move(complete)](const ATCModelList &objs) {
        m_offsetStr = cursorOf(objs);
        if (complete)
            complete(objs);
    });
}

void QDTopicViewModel::loadPageByOffset(const QString &cursor, PageComplete complete)
{
    QObject *context = m_operation.begin();
    m_operation.started(QDMapiNet::getTopic_list(m_channelId, cursor, context,
        [this, complete = std::move(complete)](
            SXNetOperation *, const TopicList &page, const QString &errorText) {
            // Runs before complete, so isLoadRunning is already false inside the callback.
            m_operation.finished();
            if (complete)
                complete(page, errorFor(errorText));
        }));
}

void QDTopicViewModel::loadData(LoadComplete complete)
{
    loadPageByOffset(
        {}, [this, complete = std::move(complete)](const TopicList &page, const auto &error) {
            // On failure the held topics and the cursor stay as they were, and complete still gets
            // the old list together with the error.
            if (!error) {
                const ATCModelList list(page.cbegin(), page.cend());
                setObjs(list);
                m_offsetStr = cursorOf(list);
                synCacheToDisk(); // an empty first page removes the snapshot
            }
            if (complete)
                complete(objs(), error);
        });
}

void QDTopicViewModel::loadMore(LoadComplete complete)
{
    loadPageByOffset(m_offsetStr,
        [this, complete = std::move(complete)](const TopicList &page, const auto &error) {
            // An empty page leaves the cursor unchanged, so the next load-more asks for the same
            // page again.
            if (!error && !page.isEmpty()) {
                // In place: the topics held are neither copied nor touched.
                const ATCModelList added(page.cbegin(), page.cend());
                appendObjs(added);
                m_offsetStr = cursorOf(added);
            }
            if (complete)
                complete(objs(), error);
        });
}

QSharedPointer<QDTopic> QDTopicViewModel::topicWithId(const QString &topicId) const
{
    for (const ATCModelPtr &obj : objs()) {
        auto topic = qSharedPointerObjectCast<QDTopic>(obj);
        if (topic && topic->id == topicId)
            return topic;
    }
    return {};
}

void QDTopicViewModel::like(const QString &topicId, LikeComplete complete)
{
    // Runs on its own RunningRequest, separate from m_operation, so starting a like does not touch
    // a page load.
    QObject *context = m_likeoperation.begin();
    m_likeoperation.started(QDMapiNet::like(kTopicLikeType, topicId, context,
        [this, topicId, complete = std::move(complete)](
            SXNetOperation *, bool ok, const QString &) {
            m_likeoperation.finished();
            if (ok) {
                // A reload may have replaced the list since the like was sent; if no held topic
                // has the id, only complete reports ok.
                if (const auto topic = topicWithId(topicId))
                    topic->votes += 1;
            }
            if (complete)
                complete(ok);
        }));
}

void QDTopicViewModel::postComment(
    const QString &topicId, const QString &content, ReplyComplete complete)
{
    // Bound to the view model itself rather than to a RunningRequest context, so cancelCurrentLoad
    // does not stop a comment.
    QDMapiNet::commentTopic(topicId, content, this,
        [this, topicId, complete = std::move(complete)](
            SXNetOperation *, bool ok, const QString &errorText) {
            if (ok) {
                if (const auto topic = topicWithId(topicId))
                    topic->comments += 1;
            }
            if (complete)
                complete(ok, errorText);
        });
}

void QDTopicViewModel::cancelCurrentLoad()
{
    m_operation.cancel();
    m_likeoperation.cancel();
}
