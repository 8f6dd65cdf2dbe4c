#pragma once

#include "kit/cache/sxcache.h"
#include "learning/study/pendingkeys.h"
#include "platform/storage/diskcache.h"
#include "platform/storage/storeretry.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

class QDCourseInfo;
class Reachability;

// How far each chapter of each course has been studied, per bound internal (training) account.
//
// A chapter's progress is a StudyProgressRecord, a JSON object {"course_id", "chapter_id",
// "lesson_location" (furthest second), "lesson_status" ("not attempted", "incomplete",
// "completed")}. Local records live under "<account id>_custom_StudyProgress_<course>@<chapter>",
// the merged map of a course under "<account id>_StudyProgressMap_<course>", and the keys the
// server has not yet accepted in the pending list "<account id>_needSynProgressKeyList.plist".
// Every write goes to a memory tier and to the disk cache. A read takes the memory tier only
// while it still holds what the disk cache stored (its generation unchanged since), or while the
// disk cache cannot be used at all; else it reads the disk cache.
//
// A record the disk cache refused (a full disk, a store that could not be opened) is kept in
// memory, pending, and read merged with the stored one. It goes to disk with this manager's
// next write that succeeds, in the same transaction, right after any other write the store
// takes, on a retry on the app's clock that does not give up while it waits, or at the latest
// right before the store closes, merged with the record stored meanwhile (the further position
// wins, a completed chapter stays completed); one no further than the stored record is let go.
// That holds after its learner signed out too: it goes under its own account's keys and list,
// and only that account's reads ever see it. A pending list that could not be read at a start
// is read as soon as the store opens again.
//
// Local records and the pending list never expire on disk, so progress the server has not
// accepted survives any restart. The pending list is kept one entry per key under
// "<list key>/<record key>" (its position as the value), so a save writes its record and, for a
// chapter not yet pending, that one entry, together in one transaction: a save never rewrites
// the whole list, and no record is left on disk without its entry. A list stored whole under
// the list key (older versions) is taken over when the list is loaded. Without an internal
// account nothing is saved or uploaded.
//
// Pending records go up after each sign-in and activation, and again whenever the network comes
// back after an upload failed. Each accepted upload takes its entry off the disk as its answer
// arrives (one entry, whatever the list's length) unless the stored record is further than what
// was posted, so after a crash or a kill in the middle of a run only what the server has not
// accepted goes again.
//
// Main thread only; the upload completions arrive there too.
class QDStudyManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDStudyManager)
public:
    using Record = QJsonObject;
    using ProgressMap = QJsonObject; // "<course>@<chapter>" -> winning record

    static QDStudyManager *sharedInstance();
    // Test hook: drops the shared instance (as a restart does); the next call makes a new one.
    static void resetShared();

    // --- Saving and reading progress ---
    // Records an advance: only a position strictly beyond the merged one is stored (status
    // "incomplete", or "completed" when the chapter's length is reached or it was completed
    // already), put in the pending list and uploaded.
    void saveStudyProgress(double seconds, const QString &courseId, const QString &chapterId);
    // Merges the server's chapter progress of `info` with the local records (ties go to the
    // server, and a local record the server caught up with is deleted unless its upload is still
    // pending), stores the map and hands it to `completed` before returning. Without course info
    // `completed` gets the stored map of `courseId` (or an empty one).
    void loadStudyProgress(const QString &courseId, const QSharedPointer<QDCourseInfo> &info,
        const std::function<void(const ProgressMap &)> &completed = {});
    // The merged progress of one chapter: the course map's entry, or the local record when it
    // is strictly further.
    Record studyProgressForCourseId(const QString &courseId, const QString &chapterId);
    // The stored map of a course; an empty object when there is none.
    ProgressMap studyProgressForCourseId(const QString &courseId);
    // The winner of two records: a missing (empty) one loses; else the second only when its
    // position is strictly greater.
    static Record mergeProgress(const Record &first, const Record &second);
    // A record kept while the store was away against the stored one: mergeProgress(stored,
    // kept), keeping the stored "completed" (or "passed") when the kept one wins.
    static Record mergeKept(const Record &stored, const Record &kept);
    // The stored local record, or the default {"lesson_location": 0, "lesson_status": "not
    // attempted"} of the chapter (not stored).
    Record localStudyProgressForCourseId(const QString &courseId, const QString &chapterId);
    void removeLocalStudyProgressForCourseId(const QString &courseId, const QString &chapterId);
    float studyProgressVauleForCourseId(const QString &courseId, const QString &chapterId);
    bool isStudyProgressComplete(const QString &courseId, const QString &chapterId);

    // --- Completion threshold ---
    // The player calls this with the chapter's "HH:MM:SS" length right before its save at the
    // last second: that next save is measured against it, and the length stays with that
    // chapter only. A next save that stores nothing (no advance) takes the length with it.
    void studyProgressForChapterDuration(const QString &length);
    // The same with a length in seconds (a chapter whose declared length is unreadable is
    // measured by its media).
    void studyProgressForChapterLength(qint64 seconds);
    qint64 duration() const { return m_duration; }

    // --- Uploads ---
    // After each sign-in and each activation: reload the account's pending list and upload it
    // 3 s later (one scheduled run at a time).
    void reloadWhenUserLogin();
    // Posts one record unless that chapter's upload is already on its way (it is sent again
    // when that one is answered, if it has advanced meanwhile).
    void uploadStudyItem(const Record &record);
    void uploadStudyProgress(const QString &key);
    // Posts every pending record that is not on its way already; a key without a record
    // leaves the list.
    void fireUploadAllLocalStudyProgress();
    // Writes the removals from the pending list that are not on disk yet (one transaction).
    void synNeedSynProgressKeyListToDisk();
    // The pending keys in the order they were listed.
    QStringList needSynProgressKeyList() const { return m_pending.keys(); }
    qsizetype pendingCount() const { return m_pending.size(); }
    // Uploads posted and not answered yet (tests wait for their answers to have been handled).
    qsizetype uploadsOnTheirWay() const { return m_inFlight.size(); }
    // How often pending entries went to disk apart from a save's own (a removal as an upload is
    // accepted, a list taken over from the older form); the benchmark reads it.
    qint64 pendingListWrites() const { return m_pendingListWrites; }

    // --- Two-tier access and keys ---
    QJsonValue cacheForKey(const QString &key) const;
    // `neverExpires`: the disk entry never expires (records and the pending list).
    void setCache(const QJsonValue &value, const QString &key, bool neverExpires = false);
    void removeCacheForKey(const QString &key);
    QString keyForNeedSynProgressKeyList() const;
    // Where the pending entry of a record key is stored: the list key, "/", the record key.
    QString pendingEntryKey(const QString &recordKey) const;
    QString keyForCourseId(const QString &courseId) const;
    QString localKeyForCourseId(const QString &courseId, const QString &chapterId) const;
    // The same keys for a given account id (not only the signed-in one).
    static QString pendingListKeyOf(const QString &account);
    static QString pendingEntryKeyOf(const QString &account, const QString &recordKey);

    // A record's position as compared: a number, numeric text, or 0.
    static float locationOf(const Record &record);

private:
    QDStudyManager();
    QString userId() const;
    static QString entryKey(const QString &courseId, const QString &chapterId);
    void loadNeedSynList();
    bool readStoredList(QList<DiskCache::Change> &changes);
    void takeOverStoredList(QList<DiskCache::Change> &changes);
    void storeRecord(const Record &record, const QString &key);
    bool writeWithKept(QList<DiskCache::Change> changes);
    void noteWritten(quint64 before, const QStringList &stored);
    qint64 nextStoredPosition(const QString &account);
    bool waitsForStore() const;
    void scheduleRetry();
    void removePending(const QString &key, const QString &account);
    void watchNetwork();
    void uploadFinished(const QString &key, const QString &account, const QString &loginName,
        const QString &courseId, const QString &chapterId, float postedLocation, bool accepted);

    SXCache<QString, QJsonValue> m_mcache;
    // Memory-tier keys whose value the disk cache took, and its generation right after this
    // manager's last write there: while it is unchanged, those values are the stored ones.
    QSet<QString> m_inStore;
    quint64 m_ownGeneration = 0;
    PendingKeys m_pending;
    qint64 m_nextPendingPosition = 0;
    bool m_listRead = false; // the stored pending list is part of m_pending
    // Pending entries whose record the server accepted, not deleted on disk yet.
    QSet<QString> m_removedEntries;
    // Records saved while the store refused the write (a full disk, a store not open): kept
    // here until a write takes them or the server accepts them, so a reload of the pending list
    // keeps them. Each keeps the account that saved it: a sign-out does not lose it, and it is
    // written under that account's list, whoever is signed in by then. `unlisted`: the pending
    // entry is not stored either; `listedAs`: the order they were first kept in, which their
    // entries keep when they are written.
    struct KeptRecord
    {
        Record record;
        QString account;
        bool unlisted = false;
        qint64 listedAs = 0;
    };
    QHash<QString, KeptRecord> m_unstored;
    qint64 m_nextKept = 0;
    StoreRetry m_retry;
    QPointer<Reachability> m_watchedNetwork;
    qint64 m_pendingListWrites = 0;
    // Chapters whose upload is on its way; those saved again meanwhile go again afterwards.
    QSet<QString> m_inFlight;
    QSet<QString> m_sendAgain;
    qint64 m_duration = 0;
    bool m_durationArmed = false; // the next save, whatever it does, takes m_duration
    QHash<QString, qint64> m_chapterLengths; // local key -> length in seconds
};
