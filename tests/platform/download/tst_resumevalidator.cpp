#include "platform/download/resumevalidator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The validator goes back out in a request header: only a strong ETag or a plain date may, and
// nothing read from the file beside a partial download may carry more than one header line.
class TestResumeValidator : public QObject
{
    Q_OBJECT
private slots:
    void onlyAStrongETagOrADateStandsInIfRange_data()
    {
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<QByteArray>("lastModified");
        QTest::addColumn<QByteArray>("kept"); // "" when none
        const QByteArray date("Wed, 21 Oct 2015 07:28:00 GMT");
        QTest::newRow("strong ETag") << QByteArray("\"abc\"") << date << QByteArray("\"abc\"");
        QTest::newRow("weak ETag") << QByteArray("W/\"abc\"") << date << date;
        QTest::newRow("unquoted ETag") << QByteArray("abc") << date << date;
        QTest::newRow("quote inside") << QByteArray("\"a\"b\"") << QByteArray() << QByteArray();
        QTest::newRow("control character")
            << QByteArray("\"a\tb\"") << QByteArray("x\ny") << QByteArray();
        QTest::newRow("too long") << '"' + QByteArray(300, 'a') + '"' << QByteArray()
                                  << QByteArray();
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray();
    }
    void onlyAStrongETagOrADateStandsInIfRange()
    {
        QFETCH(QByteArray, etag);
        QFETCH(QByteArray, lastModified);
        QFETCH(QByteArray, kept);
        const auto validator = ResumeValidator::fromHeaders(etag, lastModified);
        QCOMPARE(validator ? validator->value : QByteArray(), kept);

        // Kept beside a file and read back the same.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.mp4"));
        QVERIFY(ResumeValidator::write(file, validator));
        const auto read = ResumeValidator::read(file);
        QCOMPARE(read ? read->value : QByteArray(), kept);
        QCOMPARE(QFile::exists(ResumeValidator::pathFor(file)), validator.has_value());
    }

    void aTamperedFileGivesNoValidator_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("second header") << QByteArray("ETag: \"a\"\r\nCookie: x\n");
        QTest::newRow("weak ETag") << QByteArray("ETag: W/\"a\"\n");
        QTest::newRow("unknown name") << QByteArray("Range: bytes=0-\n");
        QTest::newRow("no name") << QByteArray("\"a\"\n");
        QTest::newRow("binary") << QByteArray("\x01\x02\x03", 3);
    }
    void aTamperedFileGivesNoValidator()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.mp4"));
        QFile side(ResumeValidator::pathFor(file));
        QVERIFY(side.open(QIODevice::WriteOnly));
        side.write(content);
        side.close();
        QVERIFY(!ResumeValidator::read(file));
    }

    // Only a reply that names the same validator is of the same version; one that names none
    // may be of any.
    void onlyAReplyNamingTheSameValidatorIsTheSameVersion()
    {
        const ResumeValidator etag {ResumeValidator::Kind::ETag, "\"v1\""};
        QVERIFY(etag.isNamedBy("\"v1\"", "Thu, 01 Jan 2015 00:00:00 GMT"));
        QVERIFY(!etag.isNamedBy("\"v2\"", {}));
        QVERIFY(!etag.isNamedBy("W/\"v1\"", {})); // weak: no byte-for-byte promise
        QVERIFY(!etag.isNamedBy({}, "Thu, 01 Jan 2015 00:00:00 GMT")); // names no ETag
        const ResumeValidator date {ResumeValidator::Kind::LastModified, "Wed, 21 Oct 2015"};
        QVERIFY(!date.isNamedBy("\"v1\"", "Thu, 22 Oct 2015"));
        QVERIFY(date.isNamedBy("\"v1\"", "Wed, 21 Oct 2015"));
        QVERIFY(!date.isNamedBy({}, {}));
    }
};

QTEST_GUILESS_MAIN(TestResumeValidator)
#include "tst_resumevalidator.moc"
