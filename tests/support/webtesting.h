#pragma once

#include "platform/web/webengine.h"
#include "platform/web/webview.h"
#include "support/waits.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>

// Helpers of the tests that show web pages.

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

namespace WebTesting {

// Bound of every wait for a page: generous, because the engine's first start on a busy machine
// takes seconds; a passing test waits only as long as the page needs.
inline constexpr int kLoadTimeout = TestWaits::kHangMs;

// Runs `script` in the view's page and waits for its result ("<no answer>" when none came).
inline QVariant evaluate(WebView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->runJavaScript(script, view, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout))
        return QStringLiteral("<no answer>");
    return result;
}

// The same in the app's own script world.
inline QVariant evaluateInAppWorld(WebView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->runAppWorldJavaScript(script, view, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout))
        return QStringLiteral("<no answer>");
    return result;
}

// A PNG of one colour.
inline QByteArray pngOf(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace WebTesting
