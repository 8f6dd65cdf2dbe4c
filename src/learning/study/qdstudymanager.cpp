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
    : m_retry([this] { return writeWithKept({}) && !waitsForStore(); })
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
    return pendingListKeyOf(userId());
}

QString QDStudyManager::pendingListKeyOf(const QString &account)
{
    return account + u"_needSynProgressKeyList.plist"_s;
}

QString QDStudyManager::keyForCourseId(const QString &courseId) const
{
    return userId() + u"_StudyProgressMap_"_s + courseId;
}

QString QDStudyManager::pendingEntryKey(const QString &recordKey) const
{
    return pendingEntryKeyOf(userId(), recordKey);
}

QString QDStudyManager::pendingEntryKeyOf(const QString &account, const QString &recordKey)
{
    return pendingListKeyOf(account) + u'/' + recordKey;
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

// The memory tier answers for the store only for values it took and while nothing else changed
// the store since this manager last wrote there (reopened, or written by someone else), or
// while the store cannot be used at all: what was kept while it was away never hides what it
// holds once it opens again. A record the store refused is read merged with the stored one.
QJsonValue QDStudyManager::cacheForKey(const QString &key) const
{
    DiskCache &store = DiskCache::shared();
    const auto inMemory = m_mcache.objectForKey(key);
    if (inMemory && m_inStore.contains(key) && store.generation() == m_ownGeneration)
        return *inMemory;
    if (!store.isAvailable())
        return inMemory ? *inMemory : QJsonValue(QJsonValue::Undefined);
    const QJsonValue stored = DiskCacheHelper::jsonForKey(key);
    const auto kept = m_unstored.constFind(key);
    if (kept == m_unstored.cend())
        return stored;
    return mergeKept(stored.toObject(), kept->record);
}

void QDStudyManager::setCache(const QJsonValue &value, const QString &key, bool neverExpires)
{
    m_mcache.setObject(QSharedPointer<QJsonValue>::create(value), key);
    m_inStore.remove(key);
    const quint64 before = DiskCache::shared().generation();
    const bool stored = neverExpires ? DiskCacheHelper::setForeverJson(value, key)
                                     : DiskCacheHelper::setJson(value, key);
    if (!stored)
        return;
    noteWritten(before, {key});
    // The store writes again: what it refused before goes now.
    if (!m_unstored.isEmpty())
        writeWithKept({});
}

void QDStudyManager::removeCacheForKey(const QString &key)
{
    m_mcache.removeObjectForKey(key);
    m_inStore.remove(key);
    m_unstored.remove(key);
    const quint64 before = DiskCache::shared().generation();
    if (DiskCache::shared().remove(key))
        noteWritten(before, {});
}

// After a write of this manager that succeeded: the memory tier still matches the store when
// the store had not changed since this manager's previous write (`before`, read right before
// this one); else only the values just written do.
void QDStudyManager::noteWritten(quint64 before, const QStringList &stored)
{
    if (before != m_ownGeneration)
        m_inStore.clear();
    for (const QString &key : stored)
        m_inStore.insert(key);
    m_ownGeneration = DiskCache::shared().generation();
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

QDStudyManager::Record QDStudyManager::mergeKept(const Record &stored, const Record &kept)
{
    Record winner = mergeProgress(stored, kept);
    const QJsonValue storedStatus = stored.value(kStatus);
    if (winner != stored && isDone(storedStatus.toString()))
        winner.insert(kStatus, storedStatus); // a completed chapter stays completed
    return winner;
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
    m_retry.startOver();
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

void QDStudyManager::loadNeedSynList()
{
    m_pending.clear();
    m_removedEntries.clear();
    m_nextPendingPosition = 0;
    m_listRead = false;
    if (!QDNetBase::internalUser())
        return;
    QList<DiskCache::Change> changes;
    const bool read = readStoredList(changes);
    // This learner's progress that the store refused before is pending still.
    const QString account = userId();
    for (auto it = m_unstored.cbegin(); it != m_unstored.cend(); ++it) {
        if (it->account == account)
            m_pending.append(it.key());
    }
    if (!read) {
        scheduleRetry(); // the list is read as soon as the store opens again
        return;
    }
    if (writeWithKept(changes) && !changes.isEmpty())
        ++m_pendingListWrites;
}

// Adds the stored pending list after the keys listed here; false when the store cannot be
// used. A list kept whole (older versions) is taken over into `changes`.
bool QDStudyManager::readStoredList(QList<DiskCache::Change> &changes)
{
    if (!DiskCache::shared().isAvailable())
        return false;
    const QString prefix = pendingEntryKey(QString());
    QList<std::pair<qint64, QString>> stored;
    for (const auto &[entry, position] : DiskCache::shared().entriesWithPrefix(prefix))
        stored.append({position.toLongLong(), entry.mid(prefix.size())});
    std::sort(stored.begin(), stored.end());
    for (const auto &[position, key] : std::as_const(stored)) {
        m_nextPendingPosition = std::max(m_nextPendingPosition, position + 1);
        if (!key.isEmpty())
            m_pending.append(key);
    }
    takeOverStoredList(changes);
    m_listRead = true;
    return true;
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

void QDStudyManager::synNeedSynProgressKeyListToDisk()
{
    // Entries carry their account in their keys: one removed after its learner signed out goes
    // too, whoever is signed in now.
    if (m_removedEntries.isEmpty())
        return;
    QList<DiskCache::Change> changes;
    for (const QString &entry : std::as_const(m_removedEntries))
        changes.append({entry, std::nullopt});
    m_removedEntries.clear();
    ++m_pendingListWrites;
    const quint64 before = DiskCache::shared().generation();
    if (DiskCache::shared().apply(changes))
        noteWritten(before, {});
}

// The entry goes off the disk at once, on its own: a run cut short by a crash or a kill sends
// again only what the server has not accepted, and a removal costs the same whatever the
// list's length. An upload answered after its learner signed out takes the entry off that
// learner's list, which only the disk holds then: it is not sent again at their next sign-in.
void QDStudyManager::removePending(const QString &key, const QString &account)
{
    const bool own = QDNetBase::internalUser() && account == userId();
    if (own && !m_pending.remove(key))
        return;
    m_unstored.remove(key); // the server has it
    m_removedEntries.insert(pendingEntryKeyOf(account, key));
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
    m_retry.startOver();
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
        removePending(key, userId()); // nothing left to send under it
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
        [this, key, account = userId(), loginName, courseId, chapterId, posted](
            SXNetOperation *, bool accepted, const QString &) {
            uploadFinished(key, account, loginName, courseId, chapterId, posted, accepted);
        });
}

void QDStudyManager::uploadFinished(const QString &key, const QString &account,
    const QString &loginName, const QString &courseId, const QString &chapterId,
    float postedLocation, bool accepted)
{
    m_inFlight.remove(key);
    const bool again = m_sendAgain.remove(key);
    if (!accepted)
        watchNetwork();
    if (accepted) {
        const QJsonValue stored = cacheForKey(key);
        // A save made while this one travelled is still to be accepted, and so is a stored
        // record further than the one posted (kept there while this one was made without it).
        if (!stored.isObject() || locationOf(stored.toObject()) <= postedLocation)
            removePending(key, account);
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
