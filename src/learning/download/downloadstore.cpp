#include "learning/download/downloadstore.h"

#include "platform/foundation/propertylist.h"
#include "platform/storage/diskcache.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

const QString kProgressPrefix = QStringLiteral("progress/");
const QString kCoursePrefix = QStringLiteral("course/");
const QString kChapterPrefix = QStringLiteral("chapter/");
const QString kProgressKnown = QStringLiteral("known/progress");
const QString kCoursesKnown = QStringLiteral("known/courses");
const QString kCourseId = QStringLiteral("courseId");
const QString kChapter = QStringLiteral("chapter");

// Course and chapter keys carry a sequence number wide enough to keep their order as text.
constexpr int kSequenceWidth = 12;

QByteArray courseEntry(const QDDownloadItem &course)
{
    QDDownloadItem head = course;
    head.chapters.clear();
    return PropertyList::toXml(head.toPropertyList());
}

QByteArray chapterEntry(const QString &courseId, const QVariantMap &chapter)
{
    return PropertyList::toXml(QVariantMap {{kCourseId, courseId}, {kChapter, chapter}});
}

} // namespace

bool DownloadStore::isUrlKey(const QString &key)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(key).hasMatch();
}

std::optional<double> DownloadStore::shareOf(const QVariant &value)
{
    bool ok = false;
    const double share = value.toDouble(&ok);
    if (!ok || !std::isfinite(share) || share < 0 || share >= 1)
        return std::nullopt;
    return share;
}

DownloadStore::DownloadStore(const QString &downloadDir)
    : m_cache(std::make_unique<DiskCache>(downloadDir + QStringLiteral("/downloads.sqlite")))
{ }

DownloadStore::~DownloadStore() = default;

QString DownloadStore::filePath() const
{
    return m_cache->filePath();
}

bool DownloadStore::apply(const QList<std::pair<QString, std::optional<QByteArray>>> &changes)
{
    QList<DiskCache::Change> list;
    list.reserve(changes.size());
    for (const auto &[key, value] : changes)
        list.append({key, value, DiskCache::Forever});
    m_entriesWritten += changes.size();
    return m_cache->apply(list);
}

// ---- progress ----

std::optional<QHash<QString, double>> DownloadStore::progress()
{
    if (!m_cache->contains(kProgressKnown))
        return std::nullopt;
    QHash<QString, double> result;
    const auto entries = m_cache->entriesWithPrefix(kProgressPrefix);
    for (const auto &[key, value] : entries) {
        const QString urlKey = key.mid(kProgressPrefix.size());
        const auto share = shareOf(QVariant(value));
        if (share && isUrlKey(urlKey))
            result.insert(urlKey, *share);
    }
    return result;
}

bool DownloadStore::replaceProgress(const QHash<QString, double> &all)
{
    QList<std::pair<QString, std::optional<QByteArray>>> changes;
    for (const auto &[key, value] : m_cache->entriesWithPrefix(kProgressPrefix))
        changes.append({key, std::nullopt});
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        changes.append({kProgressPrefix + it.key(), QByteArray::number(it.value(), 'g', 17)});
    changes.append({kProgressKnown, QByteArray("1")});
    return apply(changes);
}

bool DownloadStore::writeProgress(const QList<std::pair<QString, std::optional<double>>> &changes)
{
    QList<std::pair<QString, std::optional<QByteArray>>> entries;
    entries.reserve(changes.size());
    for (const auto &[key, share] : changes) {
        entries.append({kProgressPrefix + key,
            share ? std::optional(QByteArray::number(*share, 'g', 17)) : std::nullopt});
    }
    return apply(entries);
}

// ---- course list ----

std::optional<QList<QDDownloadItem>> DownloadStore::courses()
{
    if (!m_cache->contains(kCoursesKnown))
        return std::nullopt;
    // Only a number of the width the store writes counts: another key (a damaged file's) could
    // hold the largest number there is, and one more would overflow.
    const auto sequenceOf = [](const QString &key, const QString &prefix) -> qint64 {
        const QStringView digits = QStringView(key).sliced(prefix.size());
        bool ok = false;
        const qint64 sequence = digits.toLongLong(&ok);
        return ok && digits.size() == kSequenceWidth && sequence >= 0 ? sequence : -1;
    };
    QList<QDDownloadItem> items;
    QHash<QString, qsizetype> indexOf;
    for (const auto &[key, value] : m_cache->entriesWithPrefix(kCoursePrefix)) {
        m_nextSequence = std::max(m_nextSequence, sequenceOf(key, kCoursePrefix) + 1);
        QDDownloadItem item;
        if (!QDDownloadItem::fromPropertyList(PropertyList::fromXml(value), &item)
            || indexOf.contains(item.courseId))
            continue;
        item.chapters.clear();
        indexOf.insert(item.courseId, items.size());
        items.append(std::move(item));
    }
    // Chapters in the order they were recorded, each under its course, once per course.
    QHash<QString, QSet<QString>> listed;
    for (const auto &[key, value] : m_cache->entriesWithPrefix(kChapterPrefix)) {
        m_nextSequence = std::max(m_nextSequence, sequenceOf(key, kChapterPrefix) + 1);
        const QVariantMap entry = PropertyList::fromXml(value).toMap();
        const QString courseId = entry.value(kCourseId).toString();
        const QVariant chapter = entry.value(kChapter);
        const auto course = indexOf.constFind(courseId);
        if (course == indexOf.cend() || chapter.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap fields = chapter.toMap();
        const QString id = chapterId(fields);
        m_chapterKeys[id].append(key);
        if (listed[courseId].contains(id))
            continue;
        listed[courseId].insert(id);
        items[*course].chapters.append(fields);
    }
    return items;
}

bool DownloadStore::replaceCourses(const QList<QDDownloadItem> &items)
{
    QList<std::pair<QString, std::optional<QByteArray>>> changes;
    for (const QString &prefix : {kCoursePrefix, kChapterPrefix}) {
        for (const auto &[key, value] : m_cache->entriesWithPrefix(prefix))
            changes.append({key, std::nullopt});
    }
    m_chapterKeys.clear();
    for (const QDDownloadItem &item : items) {
        changes.append({nextKey(kCoursePrefix), courseEntry(item)});
        for (const QVariantMap &chapter : item.chapters) {
            const QString key = nextKey(kChapterPrefix);
            m_chapterKeys[chapterId(chapter)].append(key);
            changes.append({key, chapterEntry(item.courseId, chapter)});
        }
    }
    changes.append({kCoursesKnown, QByteArray("1")});
    return apply(changes);
}

bool DownloadStore::addCourse(const QDDownloadItem &course)
{
    return apply({{nextKey(kCoursePrefix), courseEntry(course)}});
}

bool DownloadStore::addChapter(
    const QString &courseId, const QVariantMap &chapter, const QDDownloadItem *newCourse)
{
    QList<std::pair<QString, std::optional<QByteArray>>> changes;
    if (newCourse)
        changes.append({nextKey(kCoursePrefix), courseEntry(*newCourse)});
    const QString key = nextKey(kChapterPrefix);
    changes.append({key, chapterEntry(courseId, chapter)});
    if (!apply(changes))
        return false;
    m_chapterKeys[chapterId(chapter)].append(key);
    return true;
}

bool DownloadStore::removeChapter(const QString &chapterId)
{
    const QStringList keys = m_chapterKeys.value(chapterId);
    if (keys.isEmpty())
        return true;
    QList<std::pair<QString, std::optional<QByteArray>>> changes;
    for (const QString &key : keys)
        changes.append({key, std::nullopt});
    if (!apply(changes))
        return false;
    m_chapterKeys.remove(chapterId);
    return true;
}

bool DownloadStore::available()
{
    return m_cache->isAvailable();
}

QString DownloadStore::problemText() const
{
    return m_cache->problemText();
}

QString DownloadStore::nextKey(const QString &prefix)
{
    return prefix
        + QString::number(m_nextSequence++).rightJustified(kSequenceWidth, QLatin1Char('0'));
}
