#pragma once

#include "storeoptions.h"

#include <QCommandLineParser>
#include <QString>

// The command line of the zhitu binary.
struct AppOptions
{
    QString dataDir;
    QString screenshot;
    QString screen; // a registered screen identifier to open instead of the start screen
    QStringList positionalArguments; // URLs handed to the app ("qdweb://...")
    // The server options' settings, written by startApplication() once this launch is the data
    // folder's instance.
    StoreSettings settings;
};

// Parses the command line (exits for --help and --version, and with status 2 for a bad server
// root) and sets the data folder. The server options ("servers/main", "servers/old",
// "servers/resource", "servers/resource2", "servers/site") are kept in `settings`, for the user
// defaults, so every client reads them from one place. A program that starts the app as zhitu does
// (the demo walks) adds its own options to `parser` first and reads them from it afterwards.
AppOptions parseAppOptions(QCommandLineParser &parser, const QStringList &arguments);
AppOptions parseAppOptions(const QStringList &arguments);
