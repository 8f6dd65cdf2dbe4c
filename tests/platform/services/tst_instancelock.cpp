// What a launch makes of the data folder's lock file as it finds it.
#include "platform/app/instancelock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(InstanceLock::State)

class TestInstanceLock final : public QObject
{
    Q_OBJECT
private slots:
    void takesWhatNobodyHolds_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<InstanceLock::State>("state");
        QTest::newRow("no file") << u"none"_s << InstanceLock::Held;
        QTest::newRow("held by a running instance") << u"held"_s << InstanceLock::HeldElsewhere;
        // A launch makes the file, then locks it and writes its pid: it may be caught between.
        QTest::newRow("empty, just made") << u"new empty"_s << InstanceLock::HeldElsewhere;
        QTest::newRow("empty, old") << u"old empty"_s << InstanceLock::LeftOver;
        // QLockFile sees this pid running under the same name and leaves the file alone.
        QTest::newRow("naming this process, unheld") << u"own pid"_s << InstanceLock::LeftOver;
    }
    void takesWhatNobodyHolds()
    {
        QFETCH(QString, found);
        QFETCH(InstanceLock::State, state);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/instance.lock"_s;
        std::unique_ptr<QLockFile> running;
        if (found == u"held") {
            running = std::make_unique<QLockFile>(path);
            QVERIFY(running->tryLock(0));
        } else if (found != u"none") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (found == u"own pid") {
                file.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n"
                    + QCoreApplication::applicationName().toUtf8() + "\n\n");
            }
            if (found == u"old empty")
                QVERIFY(file.setFileTime(
                    QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
            file.close();
        }

        auto lock = std::make_unique<InstanceLock>(path);
        QCOMPARE(lock->tryTake(), state);
        const bool ours = state == InstanceLock::Held || state == InstanceLock::LeftOver;
        QCOMPARE(lock->isHeld(), ours);
        if (!ours)
            return;
        // What this launch holds keeps the next one out, and is free again once it ends.
        QCOMPARE(InstanceLock(path).tryTake(), InstanceLock::HeldElsewhere);
        lock.reset();
        InstanceLock after(path);
        QVERIFY(after.tryTake() != InstanceLock::HeldElsewhere);
        QVERIFY(after.isHeld());
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
