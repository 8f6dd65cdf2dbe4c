#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadstore.h"
#include "platform/foundation/propertylist.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QVariantMap chapter(const QString &id)
{
    return {{u"id"_s, id}, {u"title"_s, u"第%1章"_s.arg(id)},
        {u"video"_s, u"http://v.example/c/%1.mp4"_s.arg(id)}};
}

// Each course with its chapter ids, in order.
QStringList outline(const QList<QDDownloadItem> &items)
{
    QStringList lines;
    for (const QDDownloadItem &item : items) {
        QStringList ids;
        for (const QVariantMap &fields : item.chapters)
            ids << chapterId(fields);
        lines << item.courseId + u':' + ids.join(u',');
    }
    return lines;
}

} // namespace

// The course list file of an earlier version, taken into the store by the first launch.
class TestCourseListImport : public QObject
{
    Q_OBJECT
private slots:
    // The list holds a course once and a chapter once per course; what the first launch takes
    // in is what every later launch reads back.
    void aCourseListedTwiceIsTakenInOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDDownloadItem first {u"c1"_s, u"安全生产"_s, QUrl(u"http://img/c1.png"_s),
            {chapter(u"1"_s), chapter(u"2"_s), chapter(u"1"_s)}};
        const QDDownloadItem other {u"c2"_s, u"消防"_s, {}, {chapter(u"2"_s)}};
        const QDDownloadItem again {u"c1"_s, u"改名"_s, {}, {chapter(u"3"_s), chapter(u"2"_s)}};
        QVERIFY(PropertyList::writeFile(dir.filePath(u"download_courses.plist"_s),
            QVariantList {first.toPropertyList(), other.toPropertyList(), again.toPropertyList()}));
        const QStringList expected {u"c1:1,2,3"_s, u"c2:2"_s};
        {
            DownloadStore store(dir.path());
            DownloadCourseList list(&store, dir.path());
            QCOMPARE(outline(list.items()), expected);
            QCOMPARE(list.items()[0].courseName, u"安全生产"_s);
            QCOMPARE(list.items()[0].courseImageUrl, first.courseImageUrl);
        }
        DownloadStore store(dir.path());
        DownloadCourseList list(&store, dir.path());
        QCOMPARE(outline(list.items()), expected);
        QCOMPARE(list.indexOfCourse(u"c2"_s), 1);
    }
};

QTEST_GUILESS_MAIN(TestCourseListImport)
#include "tst_courselistimport.moc"
