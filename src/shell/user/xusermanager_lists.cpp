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
#include <QCborMap>
#include <QCborValue>

using namespace Qt::StringLiterals;

namespace {

// The study history in the cache: a CBOR map of the account it belongs to ("owner", the
// signed-in account's id) and its courses ("courses", an array of course archives, each
// decodable on its own).
const QString kOwner = u"owner"_s;
const QString kCourses = u"courses"_s;

QByteArray encodeHistory(const QString &owner, const XUserManager::StudyHistoryList &list)
{
    QCborArray courses;
    for (const auto &course : list)
        if (course)
            courses.append(course->archiverToData());
    QCborMap map;
    map.insert(kOwner, owner);
    map.insert(kCourses, courses);
    return map.toCborValue().toCbor();
}

struct StoredHistory
{
    QString owner;
    XUserManager::StudyHistoryList courses;
};

// Nothing for bytes that are no history with an owner (a list of older versions names nobody).
std::optional<StoredHistory> decodeHistory(const QByteArray &bytes)
{
    const QCborValue value = QCborValue::fromCbor(bytes);
    if (!value.isMap() || !value[kOwner].isString() || !value[kCourses].isArray())
        return std::nullopt;
    StoredHistory history {value[kOwner].toString(), {}};
    for (const QCborValue &element : value[kCourses].toArray()) {
        if (!element.isByteArray())
            return std::nullopt;
        if (auto course = ATCModel::unArchiverWithData<QDCourse>(element.toByteArray()))
            history.courses.append(course);
    }
    return history;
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

std::optional<QString> XUserManager::historyOwner() const
{
    if (!m_user)
        return std::nullopt;
    return m_user->id;
}

// Only the signed-in account's own history is shown. Another's found in the store (left by a
// sign-out whose removal the store refused, or by a launch since) is removed.
XUserManager::StudyHistoryList XUserManager::studyHistory()
{
    const std::optional<QString> owner = historyOwner();
    if (!m_studyHistory || m_studyHistory->owner != owner) {
        m_studyHistory = HeldHistory {owner, {}};
        const auto bytes = DiskCache::shared().value(StudyHistoryKey);
        const auto stored = bytes ? decodeHistory(*bytes) : std::nullopt;
        if (stored && stored->owner == owner)
            m_studyHistory->courses = stored->courses;
        else if (bytes)
            removeOthersHistory();
    }
    return m_studyHistory->courses;
}

void XUserManager::removeOthersHistory()
{
    if (!tryRemoveOthersHistory())
        m_historyRemoval.arm();
}

// Removes the stored history unless it is the signed-in account's (who may have stored their
// own since the removal was asked for); false while the store refuses.
bool XUserManager::tryRemoveOthersHistory()
{
    DiskCache &store = DiskCache::shared();
    if (!store.isAvailable())
        return false;
    if (const std::optional<QString> owner = historyOwner()) {
        const auto bytes = store.value(StudyHistoryKey);
        const auto stored = bytes ? decodeHistory(*bytes) : std::nullopt;
        if (stored && stored->owner == *owner)
            return true;
    }
    return store.remove(StudyHistoryKey);
}

void XUserManager::synStudyHistroy(QObject *context, StudyHistoryBlock block)
{
    const auto internal = internalUser();
    if (!internal || internal->login_name.isNull())
        return;
    auto bound = zt::user::boundTo(context, std::move(block));
    QDMapiNet::studyHistoryComplete(this,
        [this, owner = historyOwner(), bound = std::move(bound)](
            SXNetOperation *, const StudyHistoryList &list, const QString &text) {
            std::optional<StudyHistoryList> answer;
            // A reply for an account that has signed out since is nobody's to see.
            if (text.isNull() && historyOwner() == owner) {
                answer = list;
                m_studyHistory = HeldHistory {owner, list};
                DiskCache::shared().set(
                    StudyHistoryKey, encodeHistory(owner.value_or(QString()), list));
            }
            NotificationCenter::defaultCenter()->post(kUserStudyHistroyListUpdate);
            bound(answer);
        });
}
