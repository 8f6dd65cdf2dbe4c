#include "platform/core/qttranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's own Chinese texts of the web pages and the player load beside the base
// catalogue.
class TstQtTranslations final : public QObject
{
    Q_OBJECT

private slots:
    void cataloguesLoad_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("qtwebengine") << u"qtwebengine"_s << QByteArray("DownloadInterruptReason")
                                     << QByteArray("Access forbidden by the server");
        QTest::newRow("qtmultimedia") << u"qtmultimedia"_s << QByteArray("AudioContainerControl")
                                      << QByteArray("WAV file format");
    }
    void cataloguesLoad()
    {
        QFETCH(QString, catalogue);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(dir + u'/' + catalogue + u"_zh_CN.qm"_s))
            QSKIP("this catalogue is not installed here");
        QVERIFY(QtTranslations::installChinese());
        const QString text = QCoreApplication::translate(context.constData(), source.constData());
        QVERIFY2(text != QString::fromLatin1(source), qPrintable(text));
        QVERIFY2(
            std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4e00; }),
            qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TstQtTranslations)
#include "tst_qttranslations.moc"
