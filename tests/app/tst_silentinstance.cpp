// The message box of a launch that found a silent instance: open without blocking, gone once the
// learner closes it, and the launch told so once.
#include "silentinstance.h"
#include "support/waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

class TestSilentInstance final : public QObject
{
    Q_OBJECT
private slots:
    void boxOpensWithoutBlockingAndReportsItsClose()
    {
        int closed = 0;
        const QPointer<QMessageBox> box = openSilentInstanceAlert([&closed] { ++closed; });
        // Back here with the box open: timers and replies of the launch keep running.
        QVERIFY(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), TestWaits::kTryMs);
        QCOMPARE(box->text(), QString::fromUtf8(kSilentInstanceText));
        QCOMPARE(closed, 0);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!box, TestWaits::kTryMs);
        QCOMPARE(closed, 1);
    }
};

QTEST_MAIN(TestSilentInstance)
#include "tst_silentinstance.moc"
