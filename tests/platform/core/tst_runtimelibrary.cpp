// Libraries opened at first use: a missing library or function is an error text, never a crash,
// and the tables of the libraries the app opens resolve in full against the installed ones.
#include "platform/core/runtimelibrary.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/video/vlclibrary.h"

#include <QTest>

#include <cmath>

class TestRuntimeLibrary : public QObject
{
    Q_OBJECT

private slots:
    void aMissingLibraryIsAnError()
    {
        bool resolverRan = false;
        const QString error = RuntimeLibrary::load(QStringLiteral("zhitu-no-such-library"), 7,
            [&](QLibrary &, QString &) { return resolverRan = true; });
        QVERIFY(!error.isEmpty());
        QVERIFY(!resolverRan);
    }

    void aMissingFunctionIsNamed()
    {
        // libm is on every system; the second name is not in it.
        double (*cosine)(double) = nullptr;
        void (*missing)() = nullptr;
        const QString error
            = RuntimeLibrary::load(QStringLiteral("m"), 6, [&](QLibrary &library, QString &e) {
                  return RuntimeLibrary::resolve(library, "cos", cosine, e)
                      && RuntimeLibrary::resolve(library, "zhitu_no_such_function", missing, e);
              });
        QVERIFY(error.contains(QStringLiteral("zhitu_no_such_function")));
        QVERIFY(cosine);
        QCOMPARE(cosine(0.0), 1.0);
        QVERIFY(!missing);
    }

    void theAppsLibrariesResolveInFull()
    {
        QString error;
        QVERIFY2(StropheLibrary::load(&error), qPrintable(error));
        QVERIFY(strophe().xmpp_ctx_new);
        QVERIFY(strophe().xmpp_stanza_set_type);
        QVERIFY2(VlcLibrary::load(&error), qPrintable(error));
        QVERIFY(vlc().libvlc_new);
        QVERIFY(vlc().libvlc_video_set_format_callbacks);
    }
};

QTEST_GUILESS_MAIN(TestRuntimeLibrary)
#include "tst_runtimelibrary.moc"
