// A hand-in that the server took before its connection closed, with no byte of the answer: the
// paper is not sent again blindly (as Qt's HTTP layer would by itself), the exam's status decides.
#include "examtestsupport.h"

#include "training/exams/qdexamreportviewcontroller.h"

using namespace Qt::StringLiterals;

namespace {
// Path of the status request; in both rows below it comes between the failed hand-in and any
// second submit.
const QString kStatus = u"/api/exam_status"_s;
} // namespace

class TestHandInClosedConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void statusDecidesBeforeAnyResend_data()
    {
        QTest::addColumn<QByteArray>("statusReply");
        QTest::addColumn<QStringList>("sent"); // the hand-in's requests in order
        QTest::addColumn<QString>("title");
        // The status says "yes", so the paper counts as taken: no second submit follows, and the
        // report reads "试卷已提交".
        QTest::newRow("paper taken") << QByteArray(R"({"ret":0,"action":"yes","record_id":"pa1"})")
                                     << QStringList {kSubmit, kStatus} << u"试卷已提交"_s;
        // The status says "continue", so the paper is sent once more and the report shows the
        // score from kResult.
        QTest::newRow("paper still open")
            << QByteArray(R"({"ret":0,"action":"continue","record_id":"pa1"})")
            << QStringList {kSubmit, kStatus, kSubmit} << u"本次得80分"_s;
    }
    void statusDecidesBeforeAnyResend()
    {
        QFETCH(QByteArray, statusReply);
        QFETCH(QStringList, sent);
        QFETCH(QString, title);
        Exam f;
        f.server.setJson(kSubmit, kResult);
        // The first submit is dropped before any reply byte, so the hand-in ends without an
        // answer.
        f.server.closeBeforeReply(kSubmit);
        f.server.setJson(kStatus, statusReply);
        QDExamViewController *screen = f.open();
        QSignalSpy submitted(screen, &QDExamViewController::paperSubmitted);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(submitted.wait(5000));
        // The first hand-in is reported as failed (false).
        QCOMPARE(submitted.first().first().toBool(), false);
        // There is still only one submit: nothing was resent while the status was unknown.
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
        // The status request goes out only once the clock passes kRetryDelay.
        Clock::advance(QDExamViewController::kRetryDelay);
        QVERIFY(shown.wait(5000));
        QCOMPARE(shown.first().first().value<QDExamReportViewController *>()->titleStr(), title);
        QStringList seen;
        // Only submit and status paths are kept, so other requests cannot disturb the order
        // compared below.
        for (const auto &request : f.server.requests()) {
            if (request.path == kSubmit || request.path == kStatus)
                seen << request.path;
        }
        QCOMPARE(seen, sent);
    }
};

QTEST_MAIN(TestHandInClosedConnection)
#include "tst_handinclosedconnection.moc"
