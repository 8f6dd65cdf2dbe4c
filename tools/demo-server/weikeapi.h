// Micro-courses: channels, lists, detail, comments (a posted comment shows in the next list),
// recommendations, and the public courses of the older server.
#pragma once

#include "apiroutes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class AccountApi;
class Votes;

class WeikeApi final
{
public:
    WeikeApi(const QJsonObject &data, const AccountApi &accounts, Votes &votes);

    void addRoutes(ServerRoutes &routes);

    // A like of type 3 (comment) or 4 (micro-course or public course): answers false when no
    // such item exists.
    bool countVote(int type, const QString &id);
    // The share landing page of a micro-course, or an empty text when it is unknown.
    QString landingPage(const QString &id) const;

private:
    QJsonObject withVoteState(QJsonObject entry, int type, const QString &login) const;

    QJsonObject channels(const ApiRequest &request) const;
    QJsonObject list(const ApiRequest &request) const;
    QJsonObject info(const ApiRequest &request) const;
    QJsonObject comments(const ApiRequest &request) const;
    QJsonObject postComment(const ApiRequest &request);
    QJsonObject recommendations(const ApiRequest &request) const;
    QJsonObject saveProgress(const ApiRequest &request);
    QJsonObject publicCourses(const ApiRequest &request) const;

    const AccountApi &m_accounts;
    Votes &m_votes;
    QJsonArray m_channels;
    QJsonArray m_courses;
    QJsonArray m_publicCourses;
    QHash<QString, QJsonArray> m_comments; // micro-course id -> comments
    int m_nextComment = 9001;
};
