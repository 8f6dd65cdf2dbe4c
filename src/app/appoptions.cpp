/*
 * Builds the zhitu command line by registering help, version, the store options, --screenshot,
 * --screen and an optional URL argument, then processing it and reading the values into an
 * AppOptions. The store options are checked first. A malformed one prints its reason and ends the
 * process with status 2, before any other value is read.
 */
#include "appoptions.h"

#include "storeoptions.h"

#include <cstdio>
#include <cstdlib>

AppOptions parseAppOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("知途 — online professional training"));
    return parseAppOptions(parser, arguments);
}

AppOptions parseAppOptions(QCommandLineParser &parser, const QStringList &arguments)
{
    parser.addHelpOption();
    parser.addVersionOption();
    // StoreOptions adds its options to the parser in its constructor, so it must exist before
    // process(). The same object reads them back afterwards.
    const StoreOptions store(parser);
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a PNG of the window once the first screen has loaded, then quit."),
        QStringLiteral("FILE"));
    const QCommandLineOption screen(QStringLiteral("screen"),
        QStringLiteral("Open the screen registered as NAME."), QStringLiteral("NAME"));
    parser.addOption(screenshot);
    parser.addOption(screen);
    parser.addPositionalArgument(QStringLiteral("url"),
        QStringLiteral("A link to open (qdweb://...)."), QStringLiteral("[url]"));
    parser.process(arguments);

    AppOptions options;
    QString error;
    if (!store.prepare(parser, &options.settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(2);
    }
    options.dataDir = store.dataDir(parser);
    options.screenshot = parser.value(screenshot);
    options.screen = parser.value(screen);
    options.positionalArguments = parser.positionalArguments();
    return options;
}
