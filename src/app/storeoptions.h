#pragma once

#include "chatserveroptions.h"

#include <QCommandLineOption>
#include <QString>

#include <vector>

class QCommandLineParser;

// The command-line options that point the app at other stores and servers: --data-dir, the
// server roots and the chat server (ChatServerOptions). The app and the demo tools share them, so
// both write the same settings.
//
//   QCommandLineParser parser;
//   const StoreOptions store(parser);
//   parser.process(arguments);
//   if (QString error; !store.apply(parser, &error)) { ... }
class StoreOptions final
{
public:
    // Adds the options to `parser`.
    explicit StoreOptions(QCommandLineParser &parser);

    // Moves every store below the data folder (when given), then writes each server root given
    // ("servers/main", "servers/old", "servers/resource", "servers/resource2", "servers/site")
    // to the user defaults without trailing "/". False, with `error` set, when a root is not an
    // http(s) URL; nothing of the servers is written then.
    bool apply(const QCommandLineParser &parser, QString *error) const;

    QString dataDir(const QCommandLineParser &parser) const;

private:
    QCommandLineOption m_dataDir;
    std::vector<QCommandLineOption> m_servers;
    ChatServerOptions m_chat;
};
