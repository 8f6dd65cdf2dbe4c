// What the plan detail's pay button does, for every plan state and choice of courses.
#include "training/orders/paydecision.h"

#include <QTest>

using Action = PayDecision::Action;
// Registering the enum as a metatype lets it be a QTest data column and a QFETCH target; without
// it addColumn<Action> and QFETCH(Action, …) do not compile.
Q_DECLARE_METATYPE(Action)

class TestPayDecision : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the seven inputs in the order of PayDecision::Input's fields, then the
    // expected action. With status 1 the action follows payMethod alone; with 2 or 3 it follows
    // the course flags and balance against sum; status 5 and status 0 give Nothing.
    void decide_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<qint64>("payMethod");
        QTest::addColumn<bool>("courseStatus");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("electives");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("sum");
        QTest::addColumn<Action>("action");
        // Not yet activated: by the way of paying.
        QTest::newRow("offline") << 1LL << 4LL << false << 0 << false << 0.0 << 0.0
                                 << Action::OfflineUnlock;
        // Pay method 2 and pay method 3 differ only in whether an order is offered next to the
        // card.
        QTest::newRow("card") << 1LL << 2LL << false << 0 << false << 0.0 << 0.0
                              << Action::ActivationCard;
        QTest::newRow("card or order")
            << 1LL << 3LL << false << 0 << false << 0.0 << 0.0 << Action::ChooseActivation;
        QTest::newRow("plan order")
            << 1LL << 0LL << false << 0 << false << 0.0 << 0.0 << Action::PlanOrder;
        QTest::newRow("course order")
            << 1LL << 1LL << true << 0 << true << 0.0 << 0.0 << Action::ConfirmCourseOrder;
        QTest::newRow("unknown way")
            << 1LL << 7LL << false << 0 << false << 0.0 << 0.0 << Action::NoMobilePath;
        // In study.
        QTest::newRow("courses not active")
            << 2LL << 0LL << false << 1 << true << 0.0 << 10.0 << Action::AlreadyActive;
        // This row and "no electives" both have nothing selected, yet only this one asks to choose
        // courses, so the electives flag decides between them.
        QTest::newRow("nothing ticked")
            << 3LL << 0LL << true << 0 << true << 0.0 << 0.0 << Action::ChooseCoursesFirst;
        QTest::newRow("no electives")
            << 2LL << 0LL << true << 0 << false << 0.0 << 0.0 << Action::Nothing;
        // 99.99 < 100, so the learner must confirm an order even though the way of paying (0)
        // would allow a direct one.
        QTest::newRow("balance short")
            << 2LL << 0LL << true << 2 << true << 99.99 << 100.0 << Action::ConfirmCourseOrder;
        // Pay method 1 always confirms here, even when a balance of 500 covers 100.
        QTest::newRow("balance covers, course way")
            << 2LL << 1LL << true << 1 << true << 500.0 << 100.0 << Action::ConfirmCourseOrder;
        QTest::newRow("balance covers")
            << 3LL << 0LL << true << 1 << true << 500.0 << 100.0 << Action::DirectCourseOrder;
        // A balance of exactly 100 against a sum of 100 counts as covering it, so the comparison
        // includes equality.
        QTest::newRow("balance equals sum")
            << 2LL << 2LL << true << 2 << true << 100.0 << 100.0 << Action::DirectCourseOrder;
        // Closed or unknown states.
        QTest::newRow("closed") << 5LL << 0LL << true << 1 << true << 0.0 << 10.0
                                << Action::Nothing;
        // Pay method 4 unlocks offline only at status 1; at status 0 the same pay method gives
        // Nothing.
        QTest::newRow("status 0") << 0LL << 4LL << false << 0 << false << 0.0 << 0.0
                                  << Action::Nothing;
    }
    void decide()
    {
        QFETCH(qint64, status);
        QFETCH(qint64, payMethod);
        QFETCH(bool, courseStatus);
        QFETCH(int, selected);
        QFETCH(bool, electives);
        QFETCH(double, balance);
        QFETCH(double, sum);
        QFETCH(Action, action);
        // Brace initialisation fills the fields by position, so this order must match Input's
        // declaration.
        const PayDecision::Input input {
            status, payMethod, courseStatus, selected, electives, balance, sum};
        QCOMPARE(PayDecision::decide(input), action);
    }
};

QTEST_MAIN(TestPayDecision)
#include "tst_paydecision.moc"
