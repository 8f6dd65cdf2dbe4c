#pragma once

#include "api/model/qdmodel.h"

#include <QUrl>

// Micro-courses (short videos): channels, list entries, the detail summary, recommendations,
// comments, and the public courses of the older server. The classes that derive from SXModel
// directly keep their addresses as plain texts and take no resource prefix.

// One channel ("channels" of "weike_channels").
class MicroCourseChannel final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString image_url MEMBER image_url)
    Q_PROPERTY(QString video_url MEMBER video_url)
    Q_PROPERTY(qint64 plays MEMBER plays)
    Q_PROPERTY(qint64 votes MEMBER votes)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
public:
    Q_INVOKABLE MicroCourseChannel() = default;

    QString id; // "channel_id" of "weike_list"
    QString name;
    QString image_url;
    QString video_url;
    qint64 plays = 0;
    qint64 votes = 0;
    QString tag;
    QString timestamp;
};
ZT_REGISTER_MODEL(MicroCourseChannel)

// One recommended micro-course ("list" of "recommend_weike_list").
class QDMicroCourseRecommentModel final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString channel_id MEMBER channel_id)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString image_url MEMBER image_url)
    Q_PROPERTY(QString image_url_s MEMBER image_url_s)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 plays MEMBER plays)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(QString teacher MEMBER teacher)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString video_url MEMBER video_url)
    Q_PROPERTY(qint64 votes MEMBER votes)
public:
    Q_INVOKABLE QDMicroCourseRecommentModel() = default;

    QString channel_id;
    QString desc;
    QString duration;
    QString id;
    QString image_url;
    QString image_url_s;
    QString name;
    qint64 plays = 0;
    QString tag;
    QString teacher;
    QString timestamp;
    QString video_url;
    qint64 votes = 0;
};
ZT_REGISTER_MODEL(QDMicroCourseRecommentModel)

// One micro-course ("list" of "weike_list", "weike" of "weike_info"); the micro-course screen is
// given one.
class MicroCourseListModel final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString video_url MEMBER video_url)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString image_url MEMBER image_url)
    Q_PROPERTY(qint64 plays MEMBER plays)
    Q_PROPERTY(qint64 votes MEMBER votes)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(QString channel_id MEMBER channel_id)
    Q_PROPERTY(QString teacher MEMBER teacher)
    Q_PROPERTY(QString image_url_s MEMBER image_url_s)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool has_voted MEMBER has_voted)
public:
    Q_INVOKABLE MicroCourseListModel() = default;

    QString id; // "course_id" of the micro-course requests
    QString video_url;
    QString timestamp;
    QString image_url;
    qint64 plays = 0;
    qint64 votes = 0;
    QString desc;
    QString tag;
    QString channel_id;
    QString teacher;
    QString image_url_s;
    QString duration; // as the server words it
    QString name;
    bool has_voted = false;

    // The entry the recommendation list opens: id, name, pictures, video, counts, tag and time
    // stamp of the recommendation; the rest comes when the micro-course screen loads its detail.
    static QSharedPointer<MicroCourseListModel> fromRecommendation(
        const QDMicroCourseRecommentModel &recommendation);

    bool isLike() const; // a like of type 4 recorded on this device
};
ZT_REGISTER_MODEL(MicroCourseListModel)

// The summary of one micro-course ("weike" of "weike_info") as the micro-course screen reads it.
class MicroSummaryModel final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 plays MEMBER plays)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(QString teacher MEMBER teacher)
    Q_PROPERTY(QUrl vedio_url MEMBER vedio_url)
    Q_PROPERTY(qint64 votes MEMBER votes)
    Q_PROPERTY(bool has_voted MEMBER has_voted)
public:
    Q_INVOKABLE MicroSummaryModel() = default;

    QString desc;
    QString duration;
    QString id;
    QString name;
    qint64 plays = 0;
    QString tag;
    QString teacher;
    QUrl vedio_url; // the server's spelling
    qint64 votes = 0;
    bool has_voted = false;

    bool isLike() const; // a like of type 4 recorded on this device
};
ZT_REGISTER_MODEL(MicroSummaryModel)

// One comment on a micro-course ("list" of "weike_comment_list"). The writer comes as a nested
// object of the same class, of which `name` and `avatar_url` are read.
class QDMIcroCourseCommentModel final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QSharedPointer<QDMIcroCourseCommentModel> author MEMBER author)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString avatar_url MEMBER avatar_url)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString up_count MEMBER up_count)
    Q_PROPERTY(QString FCreateTime MEMBER FCreateTime)
    Q_PROPERTY(qint64 votes MEMBER votes)
    Q_PROPERTY(bool has_voted MEMBER has_voted)
public:
    Q_INVOKABLE QDMIcroCourseCommentModel() = default;

    QString id; // the id of a like of type 3
    QSharedPointer<QDMIcroCourseCommentModel> author;
    QString name; // in the nested writer
    QString avatar_url; // in the nested writer
    QString content;
    QString timestamp;
    QString up_count;
    QString FCreateTime;
    qint64 votes = 0;
    bool has_voted = false;

    QString urlPrefix() const override;
    bool isLike() const; // a like of type 3 recorded on this device
};
ZT_REGISTER_MODEL(QDMIcroCourseCommentModel)

// One public course of the older server ("row" of "public_course"). Its four URL fields are the
// server's paths joined to the second resource server's root.
class QDPublicCourse final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString FId MEMBER FId)
    Q_PROPERTY(QString FName MEMBER FName)
    Q_PROPERTY(QString FState MEMBER FState)
    Q_PROPERTY(QUrl FBigUrl MEMBER FBigUrl)
    Q_PROPERTY(QUrl FMiddleUrl MEMBER FMiddleUrl)
    Q_PROPERTY(QUrl FSmallUrl MEMBER FSmallUrl)
    Q_PROPERTY(QUrl FVideoUrl MEMBER FVideoUrl)
    Q_PROPERTY(QString FContentLevel MEMBER FContentLevel)
    Q_PROPERTY(QString FTeacher MEMBER FTeacher)
    Q_PROPERTY(QString FTag MEMBER FTag)
    Q_PROPERTY(QString FContent MEMBER FContent)
    Q_PROPERTY(QString FOrgId MEMBER FOrgId)
    Q_PROPERTY(QString FOrg MEMBER FOrg)
    Q_PROPERTY(QString FTime MEMBER FTime)
    Q_PROPERTY(QString FModuleId MEMBER FModuleId)
    Q_PROPERTY(qint64 FPlayCount MEMBER FPlayCount)
    Q_PROPERTY(qint64 FUpCount MEMBER FUpCount)
    Q_PROPERTY(QString FModule MEMBER FModule)
    Q_PROPERTY(QString FAddTime MEMBER FAddTime)
public:
    Q_INVOKABLE QDPublicCourse() = default;

    QString FId;
    QString FName;
    QString FState;
    QUrl FBigUrl;
    QUrl FMiddleUrl;
    QUrl FSmallUrl;
    QUrl FVideoUrl;
    QString FContentLevel;
    QString FTeacher;
    QString FTag;
    QString FContent;
    QString FOrgId;
    QString FOrg;
    QString FTime;
    QString FModuleId;
    qint64 FPlayCount = 0;
    qint64 FUpCount = 0;
    QString FModule;
    QString FAddTime; // of a page's last course: the "point" of the next page

    QString urlPrefix() const override;
    bool isLike() const; // a like of type 4 recorded on this device
};
ZT_REGISTER_MODEL(QDPublicCourse)
