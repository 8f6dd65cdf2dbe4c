#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <utility>

class QCommandLineParser;

// The command-line options that point the feedback chat elsewhere: --chat-server HOST:PORT,
// --chat-domain DOMAIN and --chat-upload URL (the upload host of attachments). Part of
// StoreOptions, so the app and the demo tools write the same "chat/" settings.
class ChatServerOptions final
{
public:
    explicit ChatServerOptions(QCommandLineParser &parser);

    // The settings to write, checked; false with `error` set when an option is malformed.
    bool settings(const QCommandLineParser &parser, QList<std::pair<QString, QVariant>> *out,
        QString *error) const;

private:
    QCommandLineOption m_server;
    QCommandLineOption m_domain;
    QCommandLineOption m_upload;
};
