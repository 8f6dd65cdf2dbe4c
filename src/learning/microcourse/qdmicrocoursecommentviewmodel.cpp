/*
 * Loads one course's comments in pages keyed by a time mark, and posts new comments.
 * loadPageByOffset is the one network path: it starts the request through m_request and hands back
 * the raw page with an error built from the reply's error text. loadData replaces the list and
 * takes the mark from its last comment, loadMore appends a page and moves the mark on, and
 * loadCache restores the mark from cached comments so that paging can continue after a cache load.
 */
#include "learning/microcourse/qdmicrocoursecommentviewmodel.h"

#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"

namespace {

std::optional<SXError> errorFor(const QString &errorText)
{
    // Only a null text means success; an empty but non-null text still counts as an error.
    if (errorText.isNull())
        return std::nullopt;
    return SXError {QStringLiteral("QDMapiNet"), -1, errorText, {}};
}

// The server pages by the creation time of the last comment; replies that leave "FCreateTime"
// out carry the same instant as "timestamp". An empty mark would ask for the first page again.
QString markOf(const ATCModelList &objs, bool creationTimeFirst)
{
    if (objs.isEmpty())
        return {};
    const auto last = qSharedPointerObjectCast<QDMIcroCourseCommentModel>(objs.last());
    if (!last)
        return {};
    // With creationTimeFirst, a comment whose FCreateTime is empty falls back to its timestamp;
    // otherwise timestamp is tried first. If both are empty the mark is empty.
    const QString &first = creationTimeFirst ? last->FCreateTime : last->timestamp;
    const QString &second = creationTimeFirst ? last->timestamp : last->FCreateTime;
    return first.isEmpty() ? second : first;
}

} // namespace

QDMicroCourseCommentViewModel::QDMicroCourseCommentViewModel(QObject *parent)
    : SXViewModel(parent)
{ }

void QDMicroCourseCommentViewModel::postComment(
    const QString &text, const QString &courseId, QObject *context, PostComplete complete)
{
    QDMapiNet::postComment(text, courseId, context,
        [complete = std::move(complete)](SXNetOperation *, bool ok, const QString &errorText) {
            // Success needs both the true flag and a null error text. A true flag that comes with
            // an error text is reported as a failure.
            if (complete)
                complete(ok && errorText.isNull(), errorText);
        });
}

void QDMicroCourseCommentViewModel::loadPageByOffset(const QString &mark, PageComplete complete)
{
    QObject *context = m_request.begin();
    m_request.started(QDMapiNet::commentListByCourseId(m_courseId, mark, kPageSize, context,
        [this, complete = std::move(complete)](SXNetOperation *,
            const QList<QSharedPointer<QDMIcroCourseCommentModel>> &page,
            const QString &errorText) {
            m_request.finished();
            if (complete)
                complete(page, errorFor(errorText));
        }));
}

void QDMicroCourseCommentViewModel::loadData(LoadComplete complete)
{
    loadPageByOffset(
        {}, [this, complete = std::move(complete)](const auto &page, const auto &error) {
            // On failure nothing is replaced, and complete still receives the comments that were
            // already loaded.
            if (!error) {
                const ATCModelList list(page.cbegin(), page.cend());
                setObjs(list);
                m_mark = markOf(list, true);
                // Only a full page of 15 with a usable mark allows more pages; a page of 14 ends
                // the paging.
                m_hasMore = page.size() >= kPageSize && !m_mark.isEmpty();
                synCacheToDisk();
            }
            if (complete)
                complete(objs(), error);
        });
}

void QDMicroCourseCommentViewModel::loadMore(LoadComplete complete)
{
    // With no mark there is nothing to page from, so paging ends and complete reports success with
    // the current list, without a request.
    if (m_mark.isEmpty()) {
        m_hasMore = false;
        if (complete)
            complete(objs(), std::nullopt);
        return;
    }
    loadPageByOffset(
        m_mark, [this, complete = std::move(complete)](const auto &page, const auto &error) {
            if (!error) {
                // An empty page ends the paging, since 0 < 15, and leaves both the list and the
                // mark as they were.
                m_hasMore = page.size() >= kPageSize;
                if (!page.isEmpty()) {
                    ATCModelList all = objs();
                    all.append(ATCModelList(page.cbegin(), page.cend()));
                    setObjs(all);
                    // A page that tells no mark ends the paging rather than repeating itself.
                    m_mark = markOf(all, false);
                    m_hasMore = m_hasMore && !m_mark.isEmpty();
                }
            }
            if (complete)
                complete(objs(), error);
        });
}

void QDMicroCourseCommentViewModel::loadCache(CacheComplete complete)
{
    loadCacheFromDisk([this, complete = std::move(complete)](const ATCModelList &list) {
        // Only the mark is restored from the cache; m_hasMore keeps its current value.
        m_mark = markOf(list, true);
        if (complete)
            complete(list);
    });
}

QSharedPointer<QDMIcroCourseCommentModel> QDMicroCourseCommentViewModel::commentAt(int index) const
{
    const ATCModelList list = objs();
    // An index out of range, or an object that is not a comment, gives a null pointer.
    if (index < 0 || index >= list.size())
        return {};
    return qSharedPointerObjectCast<QDMIcroCourseCommentModel>(list.at(index));
}
