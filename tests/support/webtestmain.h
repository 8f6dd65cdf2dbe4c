#pragma once

#include "platform/web/webengine.h"

#include <QApplication>
#include <QTest>

// QTEST_MAIN for tests that show web pages: the web engine is prepared before the application
// object exists, as the app's main() does.
#define ZHITU_WEB_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        WebEngine::prepare();                                                                      \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
