#pragma once

#include "api/model/qdmodel.h"

#include <QColor>
#include <QJsonArray>
#include <QUrl>

// The topics board: a topic with its writer, the learner's own replies and followed topics.
// A topic also answers, from what was recorded on this device, whether the learner liked or
// follows it.

// The writer of a topic. The own-topics list makes one from the signed-in user.
class author final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString avatar_url MEMBER avatar_url)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(qint64 level MEMBER level)
    Q_PROPERTY(QString name MEMBER name)
public:
    Q_INVOKABLE author() = default;

    QString avatar_url;
    QString id;
    qint64 level = 0;
    QString name;
};
ZT_REGISTER_MODEL(author)

// `author` is also the name of the topic's field; this names the pointer type unambiguously.
using QDAuthorPtr = QSharedPointer<author>;

// One topic ("list" of "topic_list" and "my_topic", "topic" of "topic_info"). The follows and
// replies lists also make one with only its id, to open the topic screen.
class QDTopic final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QDAuthorPtr author MEMBER author)
    Q_PROPERTY(qint64 comments MEMBER comments)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString created_at MEMBER created_at)
    Q_PROPERTY(bool has_voted MEMBER has_voted)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QJsonArray image_urls MEMBER image_urls)
    Q_PROPERTY(bool on_top MEMBER on_top)
    Q_PROPERTY(qint64 reads MEMBER reads)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(qint64 votes MEMBER votes)
    Q_PROPERTY(QString html MEMBER html)
public:
    Q_INVOKABLE QDTopic() = default;

    QDAuthorPtr author;
    qint64 comments = 0; // replies
    QString content;
    QString created_at; // as the server words it
    bool has_voted = false;
    QString id;
    QJsonArray image_urls;
    bool on_top = false;
    qint64 reads = 0;
    QString timestamp; // the last entry's value is the next page's "before_ts"
    QString title;
    qint64 votes = 0;
    QString html; // the topic page

    QString urlPrefix() const override;
    // The fill turns numbers into text; a title that did not come as a JSON string (a number,
    // say) is none.
    void afterFill(const QJsonObject &json) override;

    // What this device recorded: a like of type 0, a follow (mark) of the topic.
    bool isLike() const;
    bool isFollow() const;
    // The colour of the writer's level (the third colour without a writer).
    QColor levelColor() const;
};
ZT_REGISTER_MODEL(QDTopic)

// One of the learner's replies ("list" of "my_comments").
class QDPost final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QJsonArray image_urls MEMBER image_urls)
public:
    Q_INVOKABLE QDPost() = default;

    QString content;
    QString id; // the replied topic, opened from the list
    QString timestamp;
    QString title; // the topic's title
    QJsonArray image_urls;

    QString urlPrefix() const override;
};
ZT_REGISTER_MODEL(QDPost)

// One followed topic ("list" of "my_follow").
class QDMark final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(qint64 type MEMBER type)
public:
    Q_INVOKABLE QDMark() = default;

    QString id; // the topic: opened from the list, and unfollowed by it
    QString timestamp;
    QString title;
    qint64 type = 0;
};
ZT_REGISTER_MODEL(QDMark)

// A comment in the older server's form (nothing in the app makes one yet). Its avatar is a path
// on the resource server.
class QDComment final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString FId MEMBER FId)
    Q_PROPERTY(QString FCourseId MEMBER FCourseId)
    Q_PROPERTY(QString FCourseName MEMBER FCourseName)
    Q_PROPERTY(QString FUserId MEMBER FUserId)
    Q_PROPERTY(QString FUserName MEMBER FUserName)
    Q_PROPERTY(QString FPelName MEMBER FPelName)
    Q_PROPERTY(QUrl FHeadUrl MEMBER FHeadUrl)
    Q_PROPERTY(QString FContent MEMBER FContent)
    Q_PROPERTY(QString FCreateTime MEMBER FCreateTime)
public:
    Q_INVOKABLE QDComment() = default;

    QString FId;
    QString FCourseId;
    QString FCourseName;
    QString FUserId;
    QString FUserName;
    QString FPelName;
    QUrl FHeadUrl;
    QString FContent;
    QString FCreateTime;

    QString urlPrefix() const override;
    bool isLike() const; // a comment like (type 3) recorded on this device
};
ZT_REGISTER_MODEL(QDComment)

// One of the learner's comments in list form (nothing in the app makes one yet).
class MyCommentListMosdel final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString title MEMBER title)
public:
    Q_INVOKABLE MyCommentListMosdel() = default;

    QString content;
    QString id;
    QString timestamp;
    QString title;
};
ZT_REGISTER_MODEL(MyCommentListMosdel)
