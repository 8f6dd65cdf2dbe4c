/*
 * Tests QDCLoation::myLocation, which answers each caller once with a status and a
 * "longitude/latitude" text. A Caller records every answer under its own QObject context. Callers
 * that ask while a round is under way join it: one start of the location source serves all of
 * them, and the round's outcome answers every waiting caller. Most tests use FakeLocationSource
 * and a manual Clock to step through authorisation changes and AnswerTimeout. Others run
 * QtLocationSource over an NMEA file, or with no position source, and test the one-time
 * allow-or-deny question it shows in an AlertView and keeps the answer to. A fix is stored under
 * LocationKey.
 */
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/locationsource.h"
#include "platform/ui/alertview.h"
#include "platform/ui/phonewindow.h"
#include "shell/location/qdcloation.h"
#include "support/fakes/fakelocationsource.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QSettings>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Authorization = LocationSource::Authorization;

namespace {
// status holds a QDCLoation status as an int; text is the position, empty on failure or refusal.
struct Answer
{
    int status;
    QString text;
};

// A caller of myLocation that records every answer it gets.
struct Caller
{
    // The callback is tied to this context, so it lives and dies with the Caller that owns it.
    QObject context;
    QList<Answer> answers;

    void ask(QDCLoation &location)
    {
        location.myLocation(&context, [this](int status, const QString &text) {
            answers.append({status, text});
        });
    }
};
} // namespace

class TestQDCLoation : public QObject
{
    Q_OBJECT
private slots:
    // Returns the clock to real time after tests that pinned it.
    void cleanup() { Clock::setReal(); }

    void fixFromNmeaFileIsAnsweredAndRemembered()
    {
        TestDataDir data;
        auto *file = new QFile(QFINDTESTDATA("beijing.nmea"));
        QVERIFY(file->open(QIODevice::ReadOnly));
        // Stores an allow in advance, so no question is shown and the source starts straight away.
        QtLocationSource::storeAnswer(true);
        // SimulationMode replays the file at the pace of its timestamps, so further fixes keep
        // arriving after the first.
        auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        // Parented to the NMEA source, so the file is deleted together with it.
        file->setParent(nmea);
        nmea->setDevice(file);
        QtLocationSource source(nmea, nullptr);
        QDCLoation location(&source);

        Caller caller;
        caller.ask(location);
        QTRY_COMPARE_WITH_TIMEOUT(caller.answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(caller.answers[0].status, int(QDCLoation::LocationObtained));
        // Longitude first, six decimals each: 116.4074 is answered as 116.407400.
        QCOMPARE(caller.answers[0].text, u"116.407400/39.904200"_s);

        const QVariantMap expected {
            {u"longitude"_s, u"116.407400"_s}, {u"latitude"_s, u"39.904200"_s}};
        // The same pair comes back as strings from loadLocation and is in the settings file under
        // LocationKey.
        QCOMPARE(location.loadLocation(), expected);
        QSettings file2(AppDirs::settingsFile(), QSettings::IniFormat);
        QCOMPARE(file2.value(QDCLoation::LocationKey).toMap(), expected);

        // The rest of the file plays on, but the fix was taken: no second answer.
        QTest::qWait(1500);
        QCOMPARE(caller.answers.size(), 1);
    }

    void everyWaitingCallerGetsOneAnswer()
    {
        TestDataDir data;
        FakeLocationSource source;
        QDCLoation location(&source);
        Caller first, second;
        first.ask(location);
        second.ask(location);
        QCOMPARE(source.calls, QStringList {u"start"_s}); // one fix serves both

        // A negative longitude keeps its sign in the answer text.
        source.deliverFix(-0.1275, 51.5072);
        source.deliverFix(2.0, 3.0); // late reports after the answer are not answers
        for (Caller *c : {&first, &second}) {
            QCOMPARE(c->answers.size(), 1);
            QCOMPARE(c->answers[0].status, int(QDCLoation::LocationObtained));
            QCOMPARE(c->answers[0].text, u"-0.127500/51.507200"_s);
        }
        // The fix ends the round, so the source is stopped right after it.
        QCOMPARE(source.calls, (QStringList {u"start"_s, u"stop"_s}));

        // A later request starts a new round.
        first.ask(location);
        // fail() answers LocationFailed with an empty text.
        source.fail();
        QCOMPARE(first.answers.size(), 2);
        QCOMPARE(first.answers[1].status, int(QDCLoation::LocationFailed));
        QCOMPARE(first.answers[1].text, QString());
        QCOMPARE(second.answers.size(), 1);
    }

    void unansweredRequestFailsAfterTimeout_data()
    {
        QTest::addColumn<Authorization>("authorization");
        QTest::addColumn<QStringList>("calls");
        // Already authorised, the request starts the source; not yet determined, it asks for
        // authorisation instead and starts only later.
        QTest::newRow("no fix ever comes") << Authorization::Authorized << QStringList {u"start"_s};
        QTest::newRow("allowed, then no fix")
            << Authorization::NotDetermined << QStringList {u"requestAuthorization"_s};
    }

    void unansweredRequestFailsAfterTimeout()
    {
        QFETCH(Authorization, authorization);
        QFETCH(QStringList, calls);
        TestDataDir data;
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        FakeLocationSource source;
        source.authorization = authorization;
        QDCLoation location(&source);
        Caller first, second;
        first.ask(location);
        QCOMPARE(source.calls, calls);
        if (authorization == Authorization::NotDetermined) {
            // Time spent waiting on the question does not count: three timeouts pass with no
            // answer.
            Clock::advance(QDCLoation::AnswerTimeout * 3); // the learner takes their time
            QVERIFY(first.answers.isEmpty());
            source.changeAuthorization(Authorization::Authorized);
        }
        Clock::advance(2s);
        // The timeout counts from the start of the round, not from each request. With
        // AnswerTimeout T, the first caller's round starts at 0 and the second caller joins at 2s.
        // At T minus 1ms nobody is answered, and at T both fail together, so the second caller is
        // answered T minus 2s after it asked.
        second.ask(location); // joins the round under way

        Clock::advance(QDCLoation::AnswerTimeout - 2s - 1ms);
        QVERIFY(first.answers.isEmpty());
        Clock::advance(1ms);
        for (Caller *c : {&first, &second}) {
            QCOMPARE(c->answers.size(), 1);
            QCOMPARE(c->answers[0].status, int(QDCLoation::LocationFailed));
        }
        // The time-out also stops the source.
        QVERIFY(!source.running);

        // A fix after the time-out answers nobody again, and stores nothing.
        source.deliverFix(1, 2);
        Clock::advance(QDCLoation::AnswerTimeout * 2);
        QCOMPARE(first.answers.size(), 1);
        QVERIFY(location.loadLocation().isEmpty());
    }

    // Until the learner answers the question nobody is answered, however long it takes; the
    // answer then reaches every caller that waited.
    void openQuestionKeepsCallersWaiting_data()
    {
        QTest::addColumn<bool>("canRequest");
        QTest::newRow("question up") << true;
        QTest::newRow("no question to ask") << false;
    }
    void openQuestionKeepsCallersWaiting()
    {
        QFETCH(bool, canRequest);
        TestDataDir data;
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        FakeLocationSource source;
        source.authorization = Authorization::NotDetermined;
        source.canRequest = canRequest;
        QDCLoation location(&source);
        Caller first, second;
        first.ask(location);
        second.ask(location);
        // Ten timeouts pass with the question open and neither caller is answered.
        Clock::advance(QDCLoation::AnswerTimeout * 10);
        QVERIFY(first.answers.isEmpty() && second.answers.isEmpty());
        QCOMPARE(source.calls.count(u"requestAuthorization"_s), canRequest ? 2 : 0);
        // A denial reaches both waiting callers at once, with an empty text.
        source.changeAuthorization(Authorization::Denied);
        for (Caller *c : {&first, &second}) {
            QCOMPARE(c->answers.size(), 1);
            QCOMPARE(c->answers[0].status, int(QDCLoation::LocationDenied));
            QCOMPARE(c->answers[0].text, QString());
        }
    }

    void answerThatComesInTimeStopsTheTimeout()
    {
        TestDataDir data;
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        FakeLocationSource source;
        source.authorization = Authorization::NotDetermined;
        QDCLoation location(&source);
        Caller caller;
        caller.ask(location);
        Clock::advance(3s);
        // The round starts running as soon as the learner allows it.
        source.changeAuthorization(Authorization::Authorized); // the learner allows it
        QVERIFY(source.running);
        source.deliverFix(116.4074, 39.9042);
        // The fix came before the deadline, so two more timeouts later there is still only the one
        // answer.
        Clock::advance(QDCLoation::AnswerTimeout * 2);
        QCOMPARE(caller.answers.size(), 1);
        QCOMPARE(caller.answers[0].status, int(QDCLoation::LocationObtained));
    }

    void deniedOrRestrictedAnswersOne_data()
    {
        QTest::addColumn<Authorization>("authorization");
        QTest::newRow("denied") << Authorization::Denied;
        QTest::newRow("restricted") << Authorization::Restricted;
    }

    void deniedOrRestrictedAnswersOne()
    {
        QFETCH(Authorization, authorization);
        TestDataDir data;
        FakeLocationSource source;
        source.authorization = authorization;
        QDCLoation location(&source);
        Caller caller;
        caller.ask(location);
        // A refusal is answered inside myLocation itself, and the source is never called.
        QCOMPARE(caller.answers.size(), 1);
        QCOMPARE(caller.answers[0].status, int(QDCLoation::LocationDenied));
        QVERIFY(source.calls.isEmpty());

        // Refused while a request waits for the learner's answer.
        source.authorization = Authorization::NotDetermined;
        caller.ask(location);
        // Changing to a refusal answers the waiting caller at once.
        source.changeAuthorization(authorization);
        QCOMPARE(caller.answers.size(), 2);
        QCOMPARE(caller.answers[1].status, int(QDCLoation::LocationDenied));
    }

    // The Linux source asks the learner once, as the phone's system does, keeps the answer and
    // from then on answers by it: a refusal answers LocationDenied at once, with no question.
    void learnerIsAskedOnceAndTheAnswerKept_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("status"); // the waiting callers' answer
        // Allowed, but this machine has no position service: the fix fails.
        QTest::newRow("allowed") << true << int(QDCLoation::LocationFailed);
        QTest::newRow("denied") << false << int(QDCLoation::LocationDenied);
    }
    void learnerIsAskedOnceAndTheAnswerKept()
    {
        QFETCH(bool, allow);
        QFETCH(int, status);
        TestDataDir data;
        PhoneWindow window;
        window.makeKeyAndVisible();
        {
            // Inner scope: this source and QDCLoation are destroyed before the next launch below,
            // which must find the stored answer.
            QtLocationSource source(nullptr, nullptr);
            QCOMPARE(source.authorizationStatus(), Authorization::NotDetermined);
            QDCLoation location(&source);
            Caller first, second;
            first.ask(location);
            second.ask(location);
            AlertView *question = AlertView::current();
            QVERIFY(question);
            // Deny is button 0 and Allow is button 1, matching the pressButton call below.
            QCOMPARE(question->title(), QString::fromUtf8(QtLocationSource::kQuestion));
            QCOMPARE(question->buttonTitles(),
                (QStringList {QString::fromUtf8(QtLocationSource::kDenyButton),
                    QString::fromUtf8(QtLocationSource::kAllowButton)}));
            QVERIFY(first.answers.isEmpty());

            question->pressButton(allow ? 1 : 0);
            QVERIFY(!AlertView::current()); // one question for both callers
            for (Caller *c : {&first, &second}) {
                // Waited for, as the answers come after the press and not necessarily inside it.
                QTRY_COMPARE_WITH_TIMEOUT(c->answers.size(), 1, TestWaits::kTryMs);
                QCOMPARE(c->answers[0].status, status);
                QCOMPARE(c->answers[0].text, QString());
            }
        }
        // The next launch reads the answer and asks nothing.
        QtLocationSource source(nullptr, nullptr);
        QCOMPARE(source.authorizationStatus(),
            allow ? Authorization::Authorized : Authorization::Denied);
        // With an answer stored the source can no longer ask.
        QVERIFY(!source.canRequestAuthorization());
        QDCLoation location(&source);
        Caller caller;
        caller.ask(location);
        QVERIFY(!AlertView::current());
        // When allowed, only the missing question is checked, not the answer.
        if (!allow) {
            QCOMPARE(caller.answers.size(), 1); // at once
            QCOMPARE(caller.answers[0].status, int(QDCLoation::LocationDenied));
        }
    }

    void answerGivenBeforehandAsksNothing()
    {
        TestDataDir data;
        PhoneWindow window;
        window.makeKeyAndVisible();
        // Stores a denial in advance, so the source starts already refused.
        QtLocationSource::storeAnswer(false);
        QtLocationSource source(nullptr, nullptr);
        QDCLoation location(&source);
        Caller caller;
        caller.ask(location);
        QVERIFY(!AlertView::current());
        QCOMPARE(caller.answers.size(), 1);
        QCOMPARE(caller.answers[0].status, int(QDCLoation::LocationDenied));
    }

    void systemWithoutPositionServiceFails()
    {
        TestDataDir data;
        QtLocationSource::storeAnswer(true);
        // Allowed in advance, so the failure comes from the missing position service, not from the
        // question.
        QtLocationSource source(nullptr, nullptr);
        QVERIFY(!source.hasSource());
        QDCLoation location(&source);
        Caller caller;
        caller.ask(location);
        QVERIFY(caller.answers.isEmpty()); // reported later, never inside the call
        QTRY_COMPARE_WITH_TIMEOUT(caller.answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(caller.answers[0].status, int(QDCLoation::LocationFailed));
    }

    void callerThatIsGoneIsNotCalled()
    {
        TestDataDir data;
        FakeLocationSource source;
        QDCLoation location(&source);
        int calls = 0;
        {
            // The context dies at the end of this block, before any fix arrives.
            QObject context;
            location.myLocation(&context, [&calls](int, const QString &) { ++calls; });
        }
        Caller alive;
        alive.ask(location);
        source.deliverFix(1, 2);
        // The gone caller's callback never runs while the live caller still gets its answer.
        QCOMPARE(calls, 0);
        QCOMPARE(alive.answers.size(), 1);
    }
};

QTEST_MAIN(TestQDCLoation)
#include "tst_qdcloation.moc"
