#pragma once

#include "api/model/qdmodel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

// The courses of the learning area: the short entry of lists, histories and plans, the detail
// with its teacher and chapters, and one chapter with its video, slides and server progress.
// None has a resource prefix, so their URLs are the kit's percent-encoded absolute addresses.

// One course in a list ("course_list" of the study history, "courses"/"unselected" of a plan).
class QDCourse final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QUrl image_url_s MEMBER image_url_s)
    Q_PROPERTY(qint64 class_hours MEMBER class_hours)
    Q_PROPERTY(qint64 study_progress MEMBER study_progress)
    Q_PROPERTY(QString entity_id MEMBER entity_id)
    Q_PROPERTY(double class_fee MEMBER class_fee)
    Q_PROPERTY(bool is_required MEMBER is_required)
    Q_PROPERTY(bool has_weike MEMBER has_weike)
public:
    Q_INVOKABLE QDCourse() = default;

    QString id;
    QString name;
    QUrl image_url_s;
    qint64 class_hours = 0;
    qint64 study_progress = 0; // percentage watched
    QString entity_id; // the course's entry in a plan; joined with "," to buy courses
    double class_fee = 0; // yuan
    bool is_required = false;
    bool has_weike = false;
};
ZT_REGISTER_MODEL(QDCourse)

class QDTeacher final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QUrl image_url MEMBER image_url)
public:
    Q_INVOKABLE QDTeacher() = default;

    QString name;
    QString desc;
    QUrl image_url;
};
ZT_REGISTER_MODEL(QDTeacher)

// One chapter of a course; also the element of the download list, archived by field name.
class QDChapter final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString localStatus MEMBER localStatus)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString course_id MEMBER course_id)
    Q_PROPERTY(qint64 sequence MEMBER sequence)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QUrl slides_js MEMBER slides_js)
    Q_PROPERTY(QUrl clicktime_js MEMBER clicktime_js)
    Q_PROPERTY(QUrl video MEMBER video)
    Q_PROPERTY(QJsonArray slides MEMBER slides)
    Q_PROPERTY(QJsonValue study_progress MEMBER study_progress)
public:
    Q_INVOKABLE QDChapter() = default;

    // The lesson status the player recorded in this run ("completed"/"incomplete"); the server
    // never sends it.
    QString localStatus;
    QString id;
    QString course_id;
    qint64 sequence = 0;
    QString title;
    QString duration; // as the server words it
    QUrl slides_js;
    QUrl clicktime_js;
    QUrl video; // also the key of the chapter's download
    QJsonArray slides; // slide picture addresses in page order
    // Kept exactly as the JSON gives it: normally {"location": seconds, "status": text}, but any
    // value (null included) is kept. Absent: Undefined.
    QJsonValue study_progress = QJsonValue(QJsonValue::Undefined);

    // The server's recorded progress when it is an object, else an empty object.
    QJsonObject studyProgressObject() const { return study_progress.toObject(); }
};
ZT_REGISTER_MODEL(QDChapter)

// The detail of one course ("course" of "course_info").
class QDCourseInfo final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 duration MEMBER duration)
    Q_PROPERTY(QUrl image_url MEMBER image_url)
    Q_PROPERTY(QUrl preview_url MEMBER preview_url)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QSharedPointer<QDTeacher> teacher MEMBER teacher)
    Q_PROPERTY(QList<QSharedPointer<QDChapter>> chapters MEMBER chapters)
    Q_PROPERTY(QString weike_id MEMBER weike_id)
public:
    Q_INVOKABLE QDCourseInfo() = default;

    QString id;
    QString name;
    qint64 duration = 0; // minutes
    QUrl image_url;
    QUrl preview_url;
    QString desc;
    QSharedPointer<QDTeacher> teacher;
    QList<QSharedPointer<QDChapter>> chapters; // in the server's order
    QString weike_id;
};
ZT_REGISTER_MODEL(QDCourseInfo)

// A progress record with the study store's five texts (nothing in the app makes one yet).
struct QDStudyProgressModel
{
    QString lesson_location;
    QString course_id;
    QString chapter_id;
    QString lesson_status;
    QString entity_id;

    // The five texts from the entries of the same names (absent or non-text entries stay null).
    static QDStudyProgressModel QDStudyProgressWithDict(const QJsonObject &dict)
    {
        auto text = [&dict](QLatin1StringView key) {
            const QJsonValue v = dict.value(key);
            return v.isString() ? v.toString() : QString();
        };
        return {text(QLatin1StringView("lesson_location")), text(QLatin1StringView("course_id")),
            text(QLatin1StringView("chapter_id")), text(QLatin1StringView("lesson_status")),
            text(QLatin1StringView("entity_id"))};
    }
};
