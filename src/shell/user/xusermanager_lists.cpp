// Likes, marks and the study history of XUserManager, each mirrored in the disk cache with the
// cache's default lifetime.

#include "shell/user/xusermanager.h"

#include "api/model/course.h"
#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "platform/core/notificationcenter.h"
#include "platform/storage/diskcache.h"
#include "shell/user/boundcompletion.h"

#include <QCborArray>
#include <QCborValue>

using namespace Qt::StringLiterals;

namespace {

// The study history in the cache: a CBOR array of course archives, each decodable on its own.
QByteArray encodeHistory(const XUserManager::StudyHistoryList &list)
{
    QCborArray array;
    for (const auto &course : list)
        if (course)
            array.append(course->archiverToData());
    return array.toCborValue().toCbor();
}

XUserManager::StudyHistoryList decodeHistory(const QByteArray &bytes)
{
    XUserManager::StudyHistoryList list;
    const QCborValue value = QCborValue::fromCbor(bytes);
    if (!value.isArray())
        return list;
    for (const QCborValue &element : value.toArray()) {
        if (!element.isByteArray())
            return {};
        if (auto course = ATCModel::unArchiverWithData<QDCourse>(element.toByteArray()))
            list.append(course);
    }
    return list;
}

} // namespace

// --- Likes and marks ---

QString XUserManager::likeKey(qint64 type, const QString &id)
{
    return QString::number(type) + u'@' + id;
}

QString XUserManager::markKey(const QString &id)
{
    return likeKey(0, id);
}

bool XUserManager::isLike(qint64 type, const QString &id) const
{
    return m_likes.contains(likeKey(type, id));
}

void XUserManager::Like(qint64 type, const QString &id)
{
    if (id.isEmpty() || isLike(type, id))
        return;
    m_likes.add(likeKey(type, id));
}

bool XUserManager::isMark(qint64 type, const QString &id) const
{
    Q_UNUSED(type) // marks are for topics only: always type 0
    return m_marks.contains(markKey(id));
}

void XUserManager::mark(qint64 type, const QString &id)
{
    if (id.isEmpty() || isMark(type, id))
        return;
    m_marks.add(markKey(id));
}

void XUserManager::unMark(qint64 type, const QString &id)
{
    if (id.isEmpty() || !isMark(type, id))
        return;
    m_marks.remove(markKey(id));
}

void XUserManager::setLikeList(const QStringList &list)
{
    m_likes.replace(list);
}

void XUserManager::setMarkList(const QStringList &list)
{
    m_marks.replace(list);
}

// --- Study history ---

XUserManager::StudyHistoryList XUserManager::studyHistory()
{
    if (!m_studyHistory) {
        const auto bytes = DiskCache::shared().value(StudyHistoryKey);
        m_studyHistory = bytes ? decodeHistory(*bytes) : StudyHistoryList();
    }
    return *m_studyHistory;
}

void XUserManager::synStudyHistroy(QObject *context, StudyHistoryBlock block)
{
    const auto internal = internalUser();
    if (!internal || internal->login_name.isNull())
        return;
    auto bound = zt::user::boundTo(context, std::move(block));
    QDMapiNet::studyHistoryComplete(this,
        [this, bound = std::move(bound)](
            SXNetOperation *, const StudyHistoryList &list, const QString &text) {
            std::optional<StudyHistoryList> answer;
            if (text.isNull()) {
                answer = list;
                m_studyHistory = list;
                DiskCache::shared().set(StudyHistoryKey, encodeHistory(list));
            }
            NotificationCenter::defaultCenter()->post(kUserStudyHistroyListUpdate);
            bound(answer);
        });
}
