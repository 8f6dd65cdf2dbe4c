/*
 * Pages through a channel's public courses, using the last item's FAddTime as the mark for the
 * next request. loadData fetches the first page, replaces the objects, records the mark and
 * whether more may follow, and writes the cache. loadMore appends the next page after the current
 * mark. loadCache restores the objects from disk and takes the mark from them, so paging can
 * continue after cached rows. Each load completes with the current objects and an optional error.
 */
#include "learning/microcourse/qdmicrocourseviewmodel.h"

#include "api/model/microcourse.h"
#include "api/net/qdnet.h"

namespace {

// A null text means success. Any other text becomes an error in the "QDNet" domain with code -1.
std::optional<SXError> errorFor(const QString &errorText)
{
    if (errorText.isNull())
        return std::nullopt;
    return SXError {QStringLiteral("QDNet"), -1, errorText, {}};
}

} // namespace

QDMicroCourseViewModel::QDMicroCourseViewModel(const QString &courseId, QObject *parent)
    : SXViewModel(parent)
    , m_courseId(courseId)
{ }

void QDMicroCourseViewModel::loadPageByOffset(const QString &mark, PageComplete complete)
{
    QObject *context = m_request.begin();
    m_request.started(QDNet::publicCourse(m_courseId, mark, kPageSize, context,
        [this, complete = std::move(complete)](SXNetOperation *,
            const QList<QSharedPointer<QDPublicCourse>> &page, const QString &errorText) {
            m_request.finished();
            // The reply is passed on even when the caller gave no completion, in which case
            // nothing is called.
            if (complete)
                complete(page, errorFor(errorText));
        }));
}

void QDMicroCourseViewModel::loadData(LoadComplete complete)
{
    loadPageByOffset(
        {}, [this, complete = std::move(complete)](const auto &page, const auto &error) {
            if (!error) {
                const ATCModelList list(page.cbegin(), page.cend());
                setObjs(list);
                m_mark = markOf(list);
                // A short page, or a last item without an add time, ends paging. Only a full
                // kPageSize page with a mark allows another.
                m_hasMore = page.size() >= kPageSize && !m_mark.isEmpty();
                // Only successful first pages reach the disk cache.
                synCacheToDisk();
            }
            if (complete)
                complete(objs(), error);
        });
}

void QDMicroCourseViewModel::loadMore(LoadComplete complete)
{
    // With no mark, nothing is requested. The completion gets the current objects and no error.
    if (m_mark.isEmpty()) {
        m_hasMore = false;
        if (complete)
            complete(objs(), std::nullopt);
        return;
    }
    loadPageByOffset(
        m_mark, [this, complete = std::move(complete)](const auto &page, const auto &error) {
            if (!error) {
                // An empty page ends paging but keeps the current mark and objects.
                m_hasMore = page.size() >= kPageSize;
                if (!page.isEmpty()) {
                    ATCModelList all = objs();
                    all.append(ATCModelList(page.cbegin(), page.cend()));
                    setObjs(all);
                    // The new mark comes from the combined list, which is the last item of the
                    // appended page.
                    m_mark = markOf(all);
                    m_hasMore = m_hasMore && !m_mark.isEmpty();
                }
            }
            if (complete)
                complete(objs(), error);
        });
}

void QDMicroCourseViewModel::loadCache(CacheComplete complete)
{
    loadCacheFromDisk([this, complete = std::move(complete)](const ATCModelList &objs) {
        // The mark is set before the completion runs, so a loadMore started from it continues
        // after the cached rows.
        m_mark = markOf(objs);
        if (complete)
            complete(objs);
    });
}

QString QDMicroCourseViewModel::markOf(const ATCModelList &objs)
{
    if (objs.isEmpty())
        return {};
    const auto last = qSharedPointerObjectCast<QDPublicCourse>(objs.last());
    // If the last object is not a QDPublicCourse, the mark is empty, and that ends paging.
    return last ? last->FAddTime : QString();
}
