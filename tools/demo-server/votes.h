// Likes and follows per login name, kept for the run, so that "has_voted" and the lists of
// followed topics reflect what the learner did.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class Votes final
{
public:
    // Answers false when that login name already liked the item.
    bool like(const QString &login, int type, const QString &id)
    {
        QSet<QString> &set = m_likes[login];
        const QString key = keyOf(type, id);
        if (set.contains(key))
            return false;
        set.insert(key);
        return true;
    }
    bool hasLiked(const QString &login, int type, const QString &id) const
    {
        return !login.isEmpty() && m_likes.value(login).contains(keyOf(type, id));
    }

private:
    static QString keyOf(int type, const QString &id) { return QString::number(type) + u'@' + id; }

    QHash<QString, QSet<QString>> m_likes;
};
