#pragma once

#include <QString>
#include <QUrl>

// Where the chat server and its upload host are: the user defaults group "chat/" (the demo and
// a deployment set their own; `--chat-server` and `--chat-upload` on the command line).
struct ChatServerSettings
{
    QString host; // "chat/host"
    quint16 port = 5222; // "chat/port"
    QString domain; // "chat/domain": the part after "@" in account names; the host when unset
    QString roomDomain; // "chat/roomDomain": "conference." + domain when unset
    QUrl uploadUrl; // "chat/uploadUrl": root of the upload host, ending in "/"

    static ChatServerSettings load();
    // Whether the host is this machine, the one place where a connection may go unencrypted.
    bool isLoopback() const;

    static const QString HostKey;
    static const QString PortKey;
    static const QString DomainKey;
    static const QString RoomDomainKey;
    static const QString UploadUrlKey;
};
