// The reading service's single sign-on page, as the demo stands it in: a link signed for the
// named reader with the demo signing text and the current GMT hour (or the hour before, for a
// link made just before the hour turned) opens the reader's welcome page; any other link is
// refused.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

class QUrlQuery;

class ReadingSignOn final
{
public:
    // `config` is the data folder's reading.json: {"signText": "..."}.
    explicit ReadingSignOn(const QJsonObject &config);

    struct Page
    {
        int status = 200;
        QByteArray html;
    };
    // The page for a sign-on link's query ("signkey", "loginname", "redirecturl") at `now`.
    Page answer(const QUrlQuery &query, const QDateTime &now) const;

    // The lower-case hex MD5 of name, signing text and hour ("yyyyMMddHH" in GMT).
    static QString signKey(const QString &name, const QString &signText, const QDateTime &at);

private:
    QString m_signText;
};
