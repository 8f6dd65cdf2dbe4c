// The two resource roots: files below the data folder's "res" and the pictures uploaded while the
// server runs. Replies honour Range requests (206 with Content-Range, 416 when unsatisfiable) so
// that the player and the downloader can resume; a request path never leaves the folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>

class QHttpServerRequest;
class QTcpSocket;

class ResourceFiles final
{
public:
    // `baseUrl` is the public address of the root, without a trailing "/".
    ResourceFiles(const QString &root, QString baseUrl);

    const QString &baseUrl() const { return m_baseUrl; }

    // `relativePath` is the decoded path below the resource root.
    void serve(const QHttpServerRequest &request, const QString &relativePath, QTcpSocket *socket);

    // Keeps an uploaded picture in memory and answers its path below the root ("uploads/N.jpg"),
    // or an empty text when the picture is refused (empty or too large, or memory is full).
    QString storeUpload(const QByteArray &data);

    // The file below the root that `relativePath` names, or an empty text when the path climbs
    // out of the folder, names a hidden entry or does not name an existing file.
    QString resolve(const QString &relativePath) const;

private:
    QDir m_root;
    QString m_baseUrl;
    QString m_canonicalRoot;
    QHash<QString, QByteArray> m_uploads;
    qint64 m_uploadBytes = 0;
    int m_nextUpload = 1;
};
