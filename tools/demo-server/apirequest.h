// One API request as the handlers see it: the endpoint name, the query and form fields merged,
// and the file parts of a multipart body.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QHttpServerRequest;

struct UploadedFile
{
    QString field;
    QString fileName;
    QByteArray data;
};

class ApiRequest final
{
public:
    // Builds the request from what arrived; `endpoint` is the path below the server's "/api/".
    static ApiRequest fromHttp(const QHttpServerRequest &request, const QString &endpoint);
    // For tests and internal calls.
    static ApiRequest make(const QString &endpoint, const QHash<QString, QString> &fields);

    const QString &endpoint() const { return m_endpoint; }
    bool isPost() const { return m_post; }
    QString value(const QString &key) const { return m_fields.value(key); }
    bool has(const QString &key) const { return m_fields.contains(key); }
    const QList<UploadedFile> &files() const { return m_files; }

private:
    QString m_endpoint;
    bool m_post = false;
    QHash<QString, QString> m_fields;
    QList<UploadedFile> m_files;
};
