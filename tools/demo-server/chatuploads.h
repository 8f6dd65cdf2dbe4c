// The chat's upload host: attachments that the app and the customer-service responder post
// ("POST /chat/upload?name=...", the file's bytes as the body) are kept in memory for the run
// and served back from "/chat/files/<n>" with the type they were posted with.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QHttpServerRequest;
class QTcpSocket;

class ChatUploads final
{
public:
    static const QString Prefix; // "/chat/"

    // Answers a request below Prefix.
    void answer(const QHttpServerRequest &request, const QString &origin, QTcpSocket *socket);

private:
    struct File
    {
        QByteArray type;
        QByteArray data;
    };
    QList<File> m_files;
};
