/*
 * Turns "HH:MM:SS" chapter lengths into seconds and combines each chapter's server status and
 * location into course totals and a percentage. Every function depends only on its arguments. The
 * percentage weighs chapters by length using the course total, and caps a chapter's share of its
 * location at its whole weight.
 */
#include "learning/study/qdcoursestudyprogress.h"

#include "api/model/course.h"
#include "platform/core/safenumbers.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace QDCourseStudyProgress {

namespace {

// The three fields of "HH:MM:SS", or nothing when the text has another shape.
std::optional<std::array<double, 3>> lengthFields(const QString &length)
{
    const QStringList parts = length.split(u':');
    // Exactly three colon-separated parts: "1:02" and "1:2:3:4" both give nothing.
    if (parts.size() != 3)
        return std::nullopt;
    std::array<double, 3> fields {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Fractions are accepted, so "00:01:30.5" gives 0, 1 and 30.5. A negative or non-numeric
        // part rejects the whole text.
        fields[size_t(i)] = parts[i].trimmed().toDouble(&ok);
        if (!ok || fields[size_t(i)] < 0)
            return std::nullopt;
    }
    return fields;
}

// "location" of a chapter's server progress as an integer: numbers and numeric text truncated,
// anything else 0.
qint64 locationAsInteger(const QJsonValue &location)
{
    if (location.isDouble())
        return truncatedInteger(location.toDouble());
    if (location.isString())
        return truncatedInteger(location.toString().trimmed().toDouble());
    return 0;
}

QString statusOf(const QDChapter &chapter)
{
    return chapter.studyProgressObject().value(u"status"_s).toString();
}

} // namespace

qint64 totalSumStudyProgressTimechapter(const QString &length)
{
    const auto f = lengthFields(length);
    if (!f)
        return 0;
    // Each field is truncated before summing: "0:1.5:0" gives 60 here, while totalchapter() gives
    // 90.
    return qint64((*f)[0]) * 3600 + qint64((*f)[1]) * 60 + qint64((*f)[2]);
}

double totalchapter(const QString &length)
{
    const auto f = lengthFields(length);
    return f ? (*f)[0] * 3600 + (*f)[1] * 60 + (*f)[2] : 0.0;
}

double studyTime(const QSharedPointer<QDCourseInfo> &info)
{
    if (!info || info->chapters.isEmpty())
        return 0;
    const qint64 total = totalSumStudyProgressCourseTotalTime(info);
    const QString lastId = info->chapters.last() ? info->chapters.last()->id : QString();
    qint64 accumulated = 0;
    qint64 result = 0;
    for (const auto &chapter : info->chapters) {
        if (!chapter)
            continue;
        const qint64 d = totalSumStudyProgressTimechapter(chapter->duration);
        // Lengths 100, 100 and 100 seconds (total 300) give w = 33 each. When total is 0, every
        // chapter but the last weighs 0.
        const qint64 w = total > 0 ? d * 100 / total : 0;
        qint64 weight = w;
        if (chapter->id == lastId) {
            // The last chapter takes what the integer divisions left: 100 - 66 = 34 in the
            // example, so the weights sum to 100.
            weight = 100 - accumulated;
        } else {
            accumulated += w;
        }
        const QString s = statusOf(*chapter);
        if (s == u"completed"_s || s == u"passed"_s) {
            result += weight;
        } else {
            const qint64 p = locationAsInteger(chapter->studyProgressObject().value(u"location"_s));
            // A chapter without length has no share to give.
            const double fraction = d > 0 ? std::min(double(p) / double(d), 1.0) : 0.0;
            // The sum is truncated at every step: a result of 33 plus 33 × 0.5 becomes 49, not
            // 49.5.
            result = qint64(double(result) + double(weight) * fraction);
        }
    }
    return double(result);
}

qint64 totalSumStudyProgressCompleteCourse(const QSharedPointer<QDCourseInfo> &info)
{
    if (!info)
        return 0;
    // Only "completed" counts here; "passed" chapters are left out.
    return std::count_if(info->chapters.cbegin(), info->chapters.cend(),
        [](const auto &c) { return c && statusOf(*c) == u"completed"_s; });
}

qint64 totalSumStudyProgresTotalTime(const QSharedPointer<QDChapter> &chapter)
{
    if (!chapter)
        return 0;
    const QString s = statusOf(*chapter);
    if (s == u"completed"_s)
        return totalSumStudyProgressTimechapter(chapter->duration);
    if (s == u"incomplete"_s)
        return locationAsInteger(chapter->studyProgressObject().value(u"location"_s));
    return 0;
}

qint64 totalSumStudyProgressCourseTotalTime(const QSharedPointer<QDCourseInfo> &info)
{
    qint64 total = 0;
    if (!info)
        return total;
    for (const auto &chapter : info->chapters)
        total += chapter ? totalSumStudyProgressTimechapter(chapter->duration) : 0;
    return total;
}

} // namespace QDCourseStudyProgress
