/*
 * Keeps one JSON record per internal account in the disk cache without time-out, and reads it back
 * accepting numbers or text in each field. Replay feeds its position into the study store; the
 * checkpoint itself stays until an accepted upload removes it.
 */
#include "learning/study/playcheckpoint.h"

#include "api/net/qdnetbase.h"
#include "kit/categories/diskcache_helper.h"
#include "learning/study/qdstudymanager.h"

#include <QJsonObject>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

QString PlayCheckpoint::key()
{
    const QString loginName = QDNetBase::internalLoginName();
    // The empty key is what every other method treats as "no account".
    return loginName.isEmpty() ? QString() : loginName + u"kivanto"_s;
}

bool PlayCheckpoint::write(
    qint64 seconds, const QString &courseId, const QString &chapterId, qint64 durationSeconds)
{
    const QString k = key();
    if (k.isEmpty())
        return false;
    // Numbers are written as text; read() parses them back.
    const QJsonObject record {{u"saveProgress"_s, QString::number(seconds)},
        {u"course_id"_s, courseId}, {u"chapterId"_s, chapterId},
        {u"duationTime"_s, QString::number(durationSeconds)}};
    // Kept until an upload of its chapter is accepted: it is what remains of a session the
    // application did not end itself, however long until the learner comes back.
    return DiskCacheHelper::setForeverJson(record, k);
}

std::optional<PlayCheckpoint> PlayCheckpoint::read()
{
    const QString k = key();
    if (k.isEmpty())
        return std::nullopt;
    const QJsonValue stored = DiskCacheHelper::jsonForKey(k);
    if (!stored.isObject())
        return std::nullopt;
    const QJsonObject o = stored.toObject();
    // A field stored as a number becomes its shortest text first, so both forms parse alike: 125.5
    // gives "125.5" and then 125.5. A missing field gives empty text, which parses as 0.
    auto text = [&o](const QString &name) {
        const QJsonValue v = o.value(name);
        return v.isDouble() ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                            : v.toString();
    };
    PlayCheckpoint checkpoint;
    checkpoint.saveProgress = text(u"saveProgress"_s).toFloat();
    checkpoint.course_id = text(u"course_id"_s);
    checkpoint.chapterId = text(u"chapterId"_s);
    checkpoint.duationTime = text(u"duationTime"_s).toLongLong();
    return checkpoint;
}

void PlayCheckpoint::remove()
{
    const QString k = key();
    if (!k.isEmpty())
        DiskCache::shared().remove(k);
}

void PlayCheckpoint::replay()
{
    const auto checkpoint = read();
    if (!checkpoint)
        return;
    // A record without its chapter, or with a position that is no number, says nothing.
    const auto seconds = float(checkpoint->saveProgress);
    // Text such as "inf" or "nan" parses into a non-finite float, which is dropped here.
    if (!std::isfinite(seconds) || checkpoint->course_id.isEmpty()
        || checkpoint->chapterId.isEmpty())
        return;
    // saveStudyProgress stores nothing at or behind the stored position, so a repeated replay adds
    // nothing.
    QDStudyManager::sharedInstance()->saveStudyProgress(
        double(seconds), checkpoint->course_id, checkpoint->chapterId);
}
