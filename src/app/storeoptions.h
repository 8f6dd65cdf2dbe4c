#pragma once

#include "chatserveroptions.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class QCommandLineParser;

// Keys of the user defaults and the values the command line gives them.
using StoreSettings = QList<std::pair<QString, QVariant>>;

// The command-line options that point the app at other stores and servers: --data-dir, the
// server roots and the chat server (ChatServerOptions). The app and the demo tools share them, so
// both write the same settings.
//
//   QCommandLineParser parser;
//   const StoreOptions store(parser);
//   parser.process(arguments);
//   StoreSettings settings;
//   if (QString error; !store.prepare(parser, &settings, &error)) { ... }
//   ... // take the data folder's InstanceLock
//   StoreOptions::write(settings);
class StoreOptions final
{
public:
    // Adds the options to `parser`.
    explicit StoreOptions(QCommandLineParser &parser);

    // Checks the options and moves every store below the data folder (when given). The settings
    // they ask for (each server root given, "servers/main", "servers/old", "servers/resource",
    // "servers/resource2", "servers/site", without trailing "/"; the chat server's) come back in
    // `toWrite`, to be written with write() once this process is the folder's one instance: a
    // second launch must not rewrite the running app's settings. False, with `error` set, when
    // an option is malformed; nothing is moved then.
    bool prepare(const QCommandLineParser &parser, StoreSettings *toWrite, QString *error) const;
    // Writes `settings` to the user defaults.
    static void write(const StoreSettings &settings);

    QString dataDir(const QCommandLineParser &parser) const;

private:
    QCommandLineOption m_dataDir;
    std::vector<QCommandLineOption> m_servers;
    ChatServerOptions m_chat;
};
