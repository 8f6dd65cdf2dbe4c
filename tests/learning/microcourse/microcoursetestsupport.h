/*
 * Builds JSON reply bodies for the micro-course tests, to be served by the test server. Every body
 * is an object with "ret" 0 and the generated array under one key. Names and contents carry HTML
 * tags so tests can check that labels show them as plain text.
 */
#pragma once

#include "api/model/microcourse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSharedPointer>

namespace microcoursetest {

using namespace Qt::StringLiterals;

inline QByteArray envelope(const QString &key, const QJsonArray &list)
{
    return QJsonDocument(QJsonObject {{u"ret"_s, 0}, {key, list}}).toJson();
}

// `count` micro-courses of a channel; the first one liked when `firstLiked`.
inline QByteArray microCourses(int count, bool firstLiked = false)
{
    // Ids run w0, w1, … and plays are 12 + i, so row 1 shows 13 plays. Votes stay at 3, and
    // has_voted is true only for index 0 when firstLiked is set.
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject {{u"id"_s, u"w%1"_s.arg(i)}, {u"name"_s, u"<b>微课%1</b>"_s.arg(i)},
            {u"tag"_s, u"安全"_s}, {u"plays"_s, 12 + i}, {u"votes"_s, 3},
            {u"has_voted"_s, firstLiked && i == 0}, {u"video_url"_s, u"http://v/%1.mp4"_s.arg(i)}});
    return envelope(u"list"_s, list);
}

// `count` comments; the listed rows liked, with `votes` likes each.
inline QByteArray comments(int count, const QList<int> &liked = {}, qint64 votes = 0)
{
    // The timestamp's day comes from i % 9 + 1, so it stays a single digit; i = 9 wraps back to 1.
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(
            QJsonObject {{u"id"_s, u"m%1"_s.arg(i)}, {u"content"_s, u"<i>评论%1</i>"_s.arg(i)},
                {u"timestamp"_s, u"2026-01-0%1"_s.arg(i % 9 + 1)}, {u"votes"_s, votes},
                {u"has_voted"_s, liked.contains(i)},
                {u"author"_s, QJsonObject {{u"name"_s, u"学员%1"_s.arg(i)}}}});
    return envelope(u"list"_s, list);
}

inline QByteArray recommendations(int count)
{
    // Recommendations carry a desc and no vote fields. Ids run r0, r1, … and plays are 40 + i.
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject {{u"id"_s, u"r%1"_s.arg(i)}, {u"name"_s, u"推荐%1"_s.arg(i)},
            {u"tag"_s, u"管理"_s}, {u"plays"_s, 40 + i}, {u"desc"_s, u"简介"_s},
            {u"video_url"_s, u"http://v/r%1.mp4"_s.arg(i)}});
    return envelope(u"list"_s, list);
}

} // namespace microcoursetest
