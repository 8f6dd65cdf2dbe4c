#include "learning/study/qdstudymanager.h"

#include "api/model/course.h"
#include "api/model/xuser.h"
#include "api/net/qdnetbase.h"
#include "kit/categories/diskcache_helper.h"
#include "learning/study/playcheckpoint.h"
#include "learning/study/qdcoursestudyprogress.h"
#include "learning/study/qdstudyprogressnet.h"
#include "platform/core/clock.h"
#include "platform/core/safenumbers.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>

#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QDStudyManager *g_instance = nullptr;

const QString kLocation = u"lesson_location"_s;
const QString kStatus = u"lesson_status"_s;
const QString kCourseId = u"course_id"_s;
const QString kChapterId = u"chapter_id"_s;
const QString kCompleted = u"completed"_s;
const QString kIncomplete = u"incomplete"_s;

bool isDone(const QString &status)
{
    return status == u"completed"_s || status == u"passed"_s;
}

// "%@" of the record's position: a number in its shortest text (125.5, 120), text unchanged.
QString locationText(const QJsonValue &location)
{
    if (location.isDouble())
        return QString::number(location.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (location.isString())
        return location.toString();
    return u"0"_s;
}

} // namespace

QDStudyManager *QDStudyManager::sharedInstance()
{
    if (!g_instance)
        g_instance = new QDStudyManager;
    return g_instance;
}

void QDStudyManager::resetShared()
{
    delete g_instance;
    g_instance = nullptr;
}

QDStudyManager::QDStudyManager()
{
    loadNeedSynList();
}

// --- Keys ---

QString QDStudyManager::userId() const
{
    const auto internal = QDNetBase::internalUser();
    return internal ? internal->id : u"(null)"_s;
}

QString QDStudyManager::keyForNeedSynProgressKeyList() const
{
    return userId() + u"_needSynProgressKeyList.plist"_s;
}

QString QDStudyManager::keyForCourseId(const QString &courseId) const
{
    return userId() + u"_StudyProgressMap_"_s + courseId;
}

QString QDStudyManager::pendingEntryKey(const QString &recordKey) const
{
    return keyForNeedSynProgressKeyList() + u'/' + recordKey;
}

QString QDStudyManager::localKeyForCourseId(const QString &courseId, const QString &chapterId) const
{
    return userId() + u"_custom_StudyProgress_"_s + entryKey(courseId, chapterId);
}

QString QDStudyManager::entryKey(const QString &courseId, const QString &chapterId)
{
    return courseId + u'@' + chapterId;
}

// --- Two tiers ---

QJsonValue QDStudyManager::cacheForKey(const QString &key) const
{
    if (const auto inMemory = m_mcache.objectForKey(key))
        return *inMemory;
    return DiskCacheHelper::jsonForKey(key);
}

void QDStudyManager::setCache(const QJsonValue &value, const QString &key, bool neverExpires)
{
    m_mcache.setObject(QSharedPointer<QJsonValue>::create(value), key);
    if (neverExpires)
        DiskCacheHelper::setForeverJson(value, key);
    else
        DiskCacheHelper::setJson(value, key);
}

void QDStudyManager::removeCacheForKey(const QString &key)
{
    m_mcache.removeObjectForKey(key);
    DiskCache::shared().remove(key);
}

// --- Records ---

float QDStudyManager::locationOf(const Record &record)
{
    const QJsonValue v = record.value(kLocation);
    if (v.isDouble())
        return narrowedFloat(v.toDouble());
    if (v.isString())
        return v.toString().trimmed().toFloat(); // 0 when it is no number
    return 0;
}

QDStudyManager::Record QDStudyManager::mergeProgress(const Record &first, const Record &second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return locationOf(second) > locationOf(first) ? second : first;
}

QDStudyManager::Record QDStudyManager::localStudyProgressForCourseId(
    const QString &courseId, const QString &chapterId)
{
    const Record stored = cacheForKey(localKeyForCourseId(courseId, chapterId)).toObject();
    if (stored.contains(kChapterId) || courseId.isNull())
        return stored;
    if (chapterId.isNull())
        return {};
    return Record {{kLocation, 0}, {kCourseId, courseId}, {kChapterId, chapterId},
        {kStatus, u"not attempted"_s}};
}

void QDStudyManager::removeLocalStudyProgressForCourseId(
    const QString &courseId, const QString &chapterId)
{
    removeCacheForKey(localKeyForCourseId(courseId, chapterId));
}

QDStudyManager::ProgressMap QDStudyManager::studyProgressForCourseId(const QString &courseId)
{
    return cacheForKey(keyForCourseId(courseId)).toObject();
}

QDStudyManager::Record QDStudyManager::studyProgressForCourseId(
    const QString &courseId, const QString &chapterId)
{
    const Record fromMap
        = studyProgressForCourseId(courseId).value(entryKey(courseId, chapterId)).toObject();
    return mergeProgress(fromMap, localStudyProgressForCourseId(courseId, chapterId));
}

float QDStudyManager::studyProgressVauleForCourseId(
    const QString &courseId, const QString &chapterId)
{
    return locationOf(studyProgressForCourseId(courseId, chapterId));
}

bool QDStudyManager::isStudyProgressComplete(const QString &courseId, const QString &chapterId)
{
    return studyProgressForCourseId(courseId, chapterId).value(kStatus).toString() == kCompleted;
}

void QDStudyManager::studyProgressForChapterDuration(const QString &length)
{
    studyProgressForChapterLength(QDCourseStudyProgress::totalSumStudyProgressTimechapter(length));
}

void QDStudyManager::studyProgressForChapterLength(qint64 seconds)
{
    m_duration = seconds;
    m_durationArmed = true;
}

void QDStudyManager::saveStudyProgress(
    double seconds, const QString &courseId, const QString &chapterId)
{
    // The length set right before a save belongs to that save's chapter and to no later one,
    // also when the save stores nothing (a finished chapter played again to its end).
    const bool lengthArmed = std::exchange(m_durationArmed, false);
    // Progress belongs to an internal account; without one there is nobody to keep it for.
    if (!QDNetBase::internalUser() || QDNetBase::internalLoginName().isEmpty())
        return;
    Record record = studyProgressForCourseId(courseId, chapterId);
    if (record.isEmpty() || !(seconds > double(locationOf(record))))
        return;

    const QString key = localKeyForCourseId(courseId, chapterId);
    if (lengthArmed)
        m_chapterLengths.insert(key, m_duration);
    const qint64 length = m_chapterLengths.value(key, 0);
    const QString previous = record.value(kStatus).toString();
    QString status = kIncomplete;
    if (isDone(previous))
        status = previous; // a completed chapter stays completed
    else if (length > 0 && double(length) <= seconds)
        status = kCompleted;

    record.insert(kLocation, seconds);
    record.insert(kStatus, status);
    storeRecord(record, key);
    uploadStudyItem(record);
}

void QDStudyManager::loadStudyProgress(const QString &courseId,
    const QSharedPointer<QDCourseInfo> &info,
    const std::function<void(const ProgressMap &)> &completed)
{
    if (!info) {
        if (completed)
            completed(studyProgressForCourseId(courseId));
        return;
    }
    const bool hasAccount = !QDNetBase::internalUser().isNull();
    ProgressMap map;
    const QString c = info->id;
    for (const auto &chapter : info->chapters) {
        if (!chapter || c.isEmpty() || chapter->id.isEmpty())
            continue;
        const QString h = chapter->id;
        const Record local = localStudyProgressForCourseId(c, h);
        const QJsonObject server = chapter->studyProgressObject();
        const Record fromServer {
            {kLocation,
                server.value(u"location"_s).isUndefined() ? QJsonValue(QString(u""_s))
                                                          : server.value(u"location"_s)},
            {kCourseId, c}, {kChapterId, h},
            {kStatus,
                server.value(u"status"_s).isUndefined() ? QJsonValue(QString(u""_s))
                                                        : server.value(u"status"_s)}};
        // Ties go to the server; a local record it caught up with is no longer needed, unless
        // its upload is still pending: only an accepted upload lets the record go.
        const bool localWins = !local.isEmpty() && locationOf(local) > locationOf(fromServer);
        if (!localWins && hasAccount && !m_pending.contains(localKeyForCourseId(c, h)))
            removeLocalStudyProgressForCourseId(c, h);
        map.insert(entryKey(c, h), localWins ? local : fromServer);
    }
    if (hasAccount)
        setCache(map, keyForCourseId(courseId));
    if (completed)
        completed(map);
}

// --- Pending list ---

QStringList QDStudyManager::PendingKeys::keys() const
{
    QStringList keys;
    keys.reserve(m_at.size());
    for (const auto &[position, key] : m_order)
        keys.append(key);
    return keys;
}

bool QDStudyManager::PendingKeys::append(const QString &key)
{
    if (m_at.contains(key))
        return false;
    m_at.insert(key, m_next);
    m_order.emplace(m_next++, key);
    return true;
}

bool QDStudyManager::PendingKeys::remove(const QString &key)
{
    const auto at = m_at.constFind(key);
    if (at == m_at.cend())
        return false;
    m_order.erase(*at);
    m_at.erase(at);
    return true;
}

void QDStudyManager::PendingKeys::clear()
{
    m_order.clear();
    m_at.clear();
}

void QDStudyManager::loadNeedSynList()
{
    m_pending.clear();
    m_removedEntries.clear();
    m_nextPendingPosition = 0;
    if (!QDNetBase::internalUser())
        return;
    const QString prefix = pendingEntryKey(QString());
    QList<std::pair<qint64, QString>> stored;
    for (const auto &[entry, position] : DiskCache::shared().entriesWithPrefix(prefix))
        stored.append({position.toLongLong(), entry.mid(prefix.size())});
    std::sort(stored.begin(), stored.end());
    for (const auto &[position, key] : std::as_const(stored)) {
        if (key.isEmpty() || !m_pending.append(key))
            continue;
        m_nextPendingPosition = std::max(m_nextPendingPosition, position + 1);
    }
    QList<DiskCache::Change> changes;
    takeOverStoredList(changes);
    if (!changes.isEmpty() && DiskCache::shared().apply(changes))
        ++m_pendingListWrites;
    // This learner's progress that the store refused before is pending still: written again.
    const QString mine = userId() + u'_';
    const QHash<QString, Record> unstored = std::exchange(m_unstored, {});
    for (auto it = unstored.cbegin(); it != unstored.cend(); ++it) {
        if (it.key().startsWith(mine))
            storeRecord(it.value(), it.key());
        else
            m_unstored.insert(it.key(), it.value());
    }
}

// A list kept whole under the list key (as older versions did) becomes one entry per key, after
// the entries already there, and the whole list goes, all in one transaction.
void QDStudyManager::takeOverStoredList(QList<DiskCache::Change> &changes)
{
    const QString listKey = keyForNeedSynProgressKeyList();
    const QJsonValue whole = DiskCacheHelper::jsonForKey(listKey);
    m_mcache.removeObjectForKey(listKey);
    if (whole.isUndefined())
        return;
    for (const QJsonValue &v : whole.toArray()) {
        const QString key = v.toString();
        if (key.isEmpty() || !m_pending.append(key))
            continue;
        changes.append({pendingEntryKey(key), QByteArray::number(m_nextPendingPosition++),
            DiskCache::Forever});
    }
    changes.append({listKey, std::nullopt});
}

// The record, and the pending entry of a chapter not pending yet, land together.
void QDStudyManager::storeRecord(const Record &record, const QString &key)
{
    m_mcache.setObject(QSharedPointer<QJsonValue>::create(record), key);
    QList<DiskCache::Change> changes {
        {key, DiskCacheHelper::bytesForJson(record), DiskCache::Forever}};
    if (m_pending.append(key)) {
        const QString entry = pendingEntryKey(key);
        // Listed again before its removal went to disk: the removal must not follow.
        m_removedEntries.remove(entry);
        changes.append({entry, QByteArray::number(m_nextPendingPosition++), DiskCache::Forever});
    }
    if (DiskCache::shared().apply(changes))
        m_unstored.remove(key);
    else
        m_unstored.insert(key, record);
}

void QDStudyManager::synNeedSynProgressKeyListToDisk()
{
    if (m_removedEntries.isEmpty() || !QDNetBase::internalUser())
        return;
    QList<DiskCache::Change> changes;
    for (const QString &entry : std::as_const(m_removedEntries))
        changes.append({entry, std::nullopt});
    m_removedEntries.clear();
    ++m_pendingListWrites;
    DiskCache::shared().apply(changes);
}

// The entry goes off the disk at once, on its own: a run cut short by a crash or a kill sends
// again only what the server has not accepted, and a removal costs the same whatever the
// list's length.
void QDStudyManager::removePending(const QString &key)
{
    if (!m_pending.remove(key))
        return;
    m_unstored.remove(key); // the server has it
    m_removedEntries.insert(pendingEntryKey(key));
    synNeedSynProgressKeyListToDisk();
}

// After a failed upload: once the network is back, the pending records go up again, without
// waiting for the next sign-in or activation.
void QDStudyManager::watchNetwork()
{
    Reachability *network = &Services::reachability();
    if (m_watchedNetwork == network)
        return;
    if (m_watchedNetwork)
        disconnect(m_watchedNetwork, nullptr, this, nullptr);
    m_watchedNetwork = network;
    connect(network, &Reachability::statusChanged, this, [this](Reachability::Status status) {
        if (status > Reachability::Status::NotReachable && !m_pending.isEmpty())
            fireUploadAllLocalStudyProgress();
    });
}

// --- Uploads ---

void QDStudyManager::reloadWhenUserLogin()
{
    // Removals not on disk yet would come back with the stored list.
    synNeedSynProgressKeyListToDisk();
    loadNeedSynList();
    Clock::singleShot(3s, this, [this] { fireUploadAllLocalStudyProgress(); });
}

void QDStudyManager::fireUploadAllLocalStudyProgress()
{
    if (QDNetBase::internalLoginName().isEmpty())
        return;
    const QStringList keys = m_pending.keys();
    for (const QString &key : keys) {
        if (!m_inFlight.contains(key))
            uploadStudyProgress(key);
    }
}

void QDStudyManager::uploadStudyProgress(const QString &key)
{
    const QJsonValue stored = cacheForKey(key);
    if (stored.isObject() && !stored.toObject().isEmpty())
        uploadStudyItem(stored.toObject());
    else
        removePending(key); // nothing left to send under it
}

void QDStudyManager::uploadStudyItem(const Record &record)
{
    const QString loginName = QDNetBase::internalLoginName();
    if (record.isEmpty() || loginName.isEmpty())
        return;
    const QString courseId = record.value(kCourseId).toString();
    const QString chapterId = record.value(kChapterId).toString();
    const QString key = localKeyForCourseId(courseId, chapterId);
    if (m_inFlight.contains(key)) {
        m_sendAgain.insert(key);
        return;
    }
    m_inFlight.insert(key);
    const float posted = locationOf(record);
    QDStudyProgressNet::saveProgress(loginName, courseId, chapterId,
        locationText(record.value(kLocation)), this,
        [this, key, loginName, courseId, chapterId, posted](
            SXNetOperation *, bool accepted, const QString &) {
            uploadFinished(key, loginName, courseId, chapterId, posted, accepted);
        });
}

void QDStudyManager::uploadFinished(const QString &key, const QString &loginName,
    const QString &courseId, const QString &chapterId, float postedLocation, bool accepted)
{
    m_inFlight.remove(key);
    const bool again = m_sendAgain.remove(key);
    if (!accepted)
        watchNetwork();
    if (accepted) {
        const QJsonValue stored = cacheForKey(key);
        // A save made while this one travelled is still to be accepted.
        if (!stored.isObject() || locationOf(stored.toObject()) <= postedLocation)
            removePending(key);
        // The checkpoint goes only with the chapter it was for, and only once the server has
        // its position: an older upload answered late must not take a later checkpoint along.
        const auto checkpoint = PlayCheckpoint::read();
        if (checkpoint && loginName == QDNetBase::internalLoginName()
            && checkpoint->course_id == courseId && checkpoint->chapterId == chapterId
            && double(postedLocation) >= checkpoint->saveProgress) {
            PlayCheckpoint::remove();
        }
        if (again && m_pending.contains(key))
            uploadStudyProgress(key);
    }
}
