/*
 * Tests loading Chinese translations. installChinese succeeds when called twice. A catalogue's
 * text turns Chinese only after install is called for it, and an unknown catalogue is refused. A
 * row is skipped when Qt's translation directory lacks that catalogue.
 */
#include "platform/core/qttranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool isChinese(const QString &text)
{
    // Counts the text as Chinese if any character is at or above U+4E00, the first CJK Unified
    // Ideograph.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4e00; });
}

} // namespace

// Qt's base texts load at start; the web pages' and the player's catalogues only when their
// module asks for them.
class TstQtTranslations final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QtTranslations::installChinese());
        QVERIFY(QtTranslations::installChinese()); // again: nothing more to do
    }

    void cataloguesLoadWhenAsked_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("qtwebengine") << u"qtwebengine"_s << QByteArray("DownloadInterruptReason")
                                     << QByteArray("Access forbidden by the server");
        QTest::newRow("qtmultimedia") << u"qtmultimedia"_s << QByteArray("AudioContainerControl")
                                      << QByteArray("WAV file format");
    }
    void cataloguesLoadWhenAsked()
    {
        QFETCH(QString, catalogue);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(dir + u'/' + catalogue + u"_zh_CN.qm"_s))
            QSKIP("this catalogue is not installed here");
        const auto text
            = [&] { return QCoreApplication::translate(context.constData(), source.constData()); };
        // Before install, the lookup returns the source unchanged, so the later change comes from
        // this catalogue and not from installChinese.
        QCOMPARE(text(), QString::fromLatin1(source));
        QVERIFY(QtTranslations::install(catalogue));
        QVERIFY2(isChinese(text()), qPrintable(text()));
        // Installing the same catalogue again still returns true.
        QVERIFY(QtTranslations::install(catalogue));
    }

    void missingCatalogueIsRefused() { QVERIFY(!QtTranslations::install(u"qtnosuchmodule"_s)); }
};

QTEST_GUILESS_MAIN(TstQtTranslations)
#include "tst_qttranslations.moc"
