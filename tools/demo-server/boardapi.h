// The topics board on both servers: lists, topic pages (rendered as HTML with their replies),
// replies, follows, new topics with their pictures, reports and the learner's own lists.
#pragma once

#include "apiroutes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

class AccountApi;
class ResourceFiles;
class Votes;

class BoardApi final
{
public:
    BoardApi(
        const QJsonObject &data, const AccountApi &accounts, Votes &votes, ResourceFiles &files);

    void addRoutes(ServerRoutes &routes);

    // A like of type 0 (a topic) or 1 (a topic or one of its replies, from the topic page):
    // answers false when no such item exists.
    bool countVote(int type, const QString &id);
    // The topic page as HTML, or an empty text when the topic is unknown.
    QString topicHtml(const QString &id, const QString &login) const;

private:
    qsizetype topicIndex(const QString &id) const;
    QJsonObject publicTopic(const QJsonObject &topic, const QString &login, bool withHtml) const;
    QJsonObject follow(const QString &topicId, const QString &login, bool on);
    QJsonObject addTopic(const QString &login, const QString &clientId, const QString &channel,
        const QString &title, const QString &content);
    QJsonObject addPicture(const QString &login, const QString &topicId, const QString &index,
        const QList<UploadedFile> &files, const QString &field);

    QJsonObject topicList(const ApiRequest &request) const;
    QJsonObject topicInfo(const ApiRequest &request) const;
    QJsonObject commentTopic(const ApiRequest &request);
    QJsonObject report(const ApiRequest &request);
    QJsonObject myTopics(const ApiRequest &request) const;
    QJsonObject myComments(const ApiRequest &request) const;
    QJsonObject myFollows(const ApiRequest &request) const;
    QJsonObject topicsByReplyTime(const ApiRequest &request) const;

    const AccountApi &m_accounts;
    Votes &m_votes;
    ResourceFiles &m_files;
    QJsonArray m_topics;
    QHash<QString, QList<QPair<QString, QString>>> m_follows; // login -> (topic id, since)
    // Pictures sent before their topic exists (the app uploads them first): topic id -> the
    // uploader and (index, address) of each, attached when "add_topic" creates the topic.
    struct PendingPictures
    {
        QString login;
        QList<QPair<int, QString>> pictures;
    };
    QHash<QString, PendingPictures> m_pending;
    QList<QJsonObject> m_reports;
    int m_nextReply = 7001;
};
