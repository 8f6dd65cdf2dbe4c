#pragma once

#include "api/net/qdnetbase.h"

#include <QImage>
#include <QList>

class QDIndexRecommendItem;
class QDPublicCourse;
class QDTopic;

// The client of the older API server (plain HTTP, base URL ending in "/api/", no token header):
// the public-course list, topics reached through links and the upload of a topic's pictures.
// Most of its keys begin with "F". Endpoints follow the shape described in qdmapinet.h. Where it
// sends the signed-in account's login name or id, a missing one is sent as "".
class QDNet final : public QDNetBase
{
public:
    static const QDNet &shared();

    QString ApiServer() const override;

    // GET "findTopContentList": "rows" as recommendations; the text is always null.
    static SXNetOperation *indexRecommendsComplete(
        QObject *context, QDComplete<QList<QSharedPointer<QDIndexRecommendItem>>> complete);
    // POST "public_course": "row" as public courses, also with an error text.
    static SXNetOperation *publicCourse(const QString &channelId, const QString &start, qint64 size,
        QObject *context, QDComplete<QList<QSharedPointer<QDPublicCourse>>> complete);
    // GET "find_topic_list_by_reply_time": "rows" as topics, also with an error text.
    static SXNetOperation *topics(const QString &channelId, const QString &start, QObject *context,
        QDComplete<QList<QSharedPointer<QDTopic>>> complete);
    // GET "topic_info": "topic" as a topic, whatever the text.
    static SXNetOperation *topic(
        const QString &topicId, QObject *context, QDComplete<QSharedPointer<QDTopic>> complete);
    // POST "user_attend_topic": follows a topic; a success is recorded as a mark first.
    static SXNetOperation *markTopic(
        const QString &topicId, QObject *context, QDFlagComplete complete);
    // POST "pub_bbs_topic".
    static SXNetOperation *pubTopic(const QString &content, const QString &uuid,
        const QString &moduleId, const QString &moduleName, QObject *context,
        QDFlagComplete complete);
    // Multipart POST "upload_file_pic": one picture of a topic, as JPEG part "p".
    static SXNetOperation *pubTopicImage(const QImage &image, const QString &uuid, qint64 index,
        const QString &moduleId, const QString &moduleName, const QString &content,
        QObject *context, QDFlagComplete complete);

private:
    QDNet() = default;
    static QVariantMap userFields(); // "FUserName", "FUserId"
};
