#pragma once

#include <QCommandLineParser>
#include <QString>

// The command line of the zhitu binary.
struct AppOptions
{
    QString dataDir;
    QString screenshot;
    QString screen; // a registered screen identifier to open instead of the start screen
    QStringList positionalArguments; // URLs handed to the app ("qdweb://...")
};

// Parses the command line (exits for --help and --version, and with status 2 for a bad server
// root). The server options are written to the user defaults ("servers/main", "servers/old",
// "servers/resource", "servers/resource2", "servers/site") after the data folder is set, so
// every client reads them from one place. A program that starts the app as zhitu does (the
// demo walks) adds its own options to `parser` first and reads them from it afterwards.
AppOptions parseAppOptions(QCommandLineParser &parser, const QStringList &arguments);
AppOptions parseAppOptions(const QStringList &arguments);
