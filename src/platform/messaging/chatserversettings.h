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

    // An upload address in plain http is taken only for this machine (see allowsPlainHttp).
    static ChatServerSettings load();
    // Whether the host is this machine, the one place where a connection may go unencrypted.
    bool isLoopback() const { return isThisMachine(host); }

    // "localhost" or a loopback address (127.0.0.0/8, ::1); any other name, even one that
    // starts with "localhost", may resolve elsewhere.
    static bool isThisMachine(const QString &host);
    // https anywhere, plain http only on this machine, as the chat link itself.
    static bool isAcceptableUploadUrl(const QUrl &url);

    static const QString HostKey;
    static const QString PortKey;
    static const QString DomainKey;
    static const QString RoomDomainKey;
    static const QString UploadUrlKey;
};
