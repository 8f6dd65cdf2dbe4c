/*
 * The cursor paging shared by the learner's comment list and followed-topic list. loadData and
 * loadMore both go through loadPageAfter, which asks the subclass's requestPage for one page and
 * merges it into the held objects. After each successful merge, the subclass's cursorAfter derives
 * the next cursor from the list.
 */
#include "topics/mine/cursorpagedviewmodel.h"

#include "api/model/board.h"
#include "api/net/qdmapinet.h"
#include "platform/core/clock.h"

#include <QDateTime>

namespace {

// Turns a typed list into model pointers, because PageComplete takes an ATCModelList.
template<class T> ATCModelList listOf(const QList<QSharedPointer<T>> &items)
{
    return ATCModelList(items.cbegin(), items.cend());
}

} // namespace

void CursorPagedViewModel::loadData(LoadComplete complete)
{
    loadPageAfter({}, true, std::move(complete));
}

void CursorPagedViewModel::loadMore(LoadComplete complete)
{
    loadPageAfter(m_offsetStr, false, std::move(complete));
}

void CursorPagedViewModel::loadPageAfter(const QString &cursor, bool first, LoadComplete complete)
{
    QObject *context = m_operation.begin();
    requestPage(cursor, context,
        [this, first, complete = std::move(complete)](
            const ATCModelList &page, const QString &errorText) {
            // Marked finished before the merge, so complete sees no running request.
            m_operation.finished();
            if (errorText.isNull()) {
                if (first) {
                    setObjs(page);
                    m_offsetStr = cursorAfter(page);
                } else if (!page.isEmpty()) {
                    // The list is copied, extended and set again, so cursorAfter reads the last
                    // item of the full list rather than of the page.
                    ATCModelList all = objs();
                    all.append(page);
                    setObjs(all);
                    m_offsetStr = cursorAfter(all);
                }
            }
            std::optional<SXError> error;
            // Only a null text counts as success; an empty but non-null text still becomes an
            // error with code -1.
            if (!errorText.isNull())
                error = SXError {QStringLiteral("QDMapiNet"), -1, errorText, {}};
            if (complete)
                complete(objs(), error);
        });
}

void _MyCommentViewModel::requestPage(
    const QString &cursor, QObject *context, PageComplete complete)
{
    // rlFlag is 1 for an empty cursor (the first page) and 0 for every later page.
    const qint64 rlFlag = cursor.isEmpty() ? 1 : 0;
    QDMapiNet::myPostsStart(cursor, rlFlag, context,
        [complete = std::move(complete)](SXNetOperation *,
            const QList<QSharedPointer<QDPost>> &page,
            const QString &error) { complete(listOf(page), error); });
}

QString _MyCommentViewModel::cursorAfter(const ATCModelList &objs) const
{
    const auto last = objs.isEmpty() ? nullptr : qSharedPointerObjectCast<QDPost>(objs.last());
    if (last && !last->timestamp.isEmpty())
        return last->timestamp;
    // An empty list gives an empty cursor, so the next request is sent with rlFlag 1, like a first
    // page.
    if (objs.isEmpty())
        return {};
    // If the last item has no time stamp, the cursor becomes the current local time, with no
    // separator between the day and the hour.
    return Clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddHH:mm:ss"));
}

void _MyMarkViewModel::requestPage(const QString &cursor, QObject *context, PageComplete complete)
{
    QDMapiNet::myMarksStart(cursor, context,
        [complete = std::move(complete)](SXNetOperation *,
            const QList<QSharedPointer<QDMark>> &page,
            const QString &error) { complete(listOf(page), error); });
}

QString _MyMarkViewModel::cursorAfter(const ATCModelList &objs) const
{
    const auto last = objs.isEmpty() ? nullptr : qSharedPointerObjectCast<QDMark>(objs.last());
    return last ? last->timestamp : QString();
}
