/*
 * Covers the teacher introduction screen in two ways. First it checks the page text that pageHtml
 * builds: escaping of name and picture address, raw introduction markup, and a null teacher. Then
 * it opens the screen by name, hands it a teacher through the "teacher" property and puts it in a
 * phone window. It waits for the web view to load and queries the page's DOM with script. cleanup
 * resets Services after each test because the second test installs a fake analytics client.
 */
#include "api/model/course.h"
#include "learning/course/qdcourseteachviewcontroller.h"
#include "learning/registerlearningscreens.h"
#include "platform/services/services.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "platform/web/webview.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/webtesting.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace WebTesting;

class TestQDCourseTeachViewController final : public QObject
{
    Q_OBJECT
private slots:
    // The data directory lives for the whole class; registering the learning screens makes the
    // screen reachable by name below.
    void initTestCase()
    {
        m_data = std::make_unique<TestDataDir>();
        registerLearningScreens();
    }
    void cleanup() { Services::reset(); }

    // The name and the picture's address are text; the introduction keeps its markup.
    void pageEscapesNameAndPicture()
    {
        // pageHtml takes a plain pointer, so a teacher on the stack is enough here.
        QDTeacher teacher;
        teacher.name = u"<b>王</b>&"_s;
        // The single quotes would end the single-quoted src attribute early; the check below
        // expects each one as a character reference.
        teacher.image_url = QUrl(u"http://e.com/a.png?x='onerror='alert(1)"_s);
        teacher.desc = u"<p>讲师</p>"_s;
        const QString html = QDCourseTeachViewController::pageHtml(&teacher);
        QVERIFY(html.contains(u"<span>&lt;b&gt;王&lt;/b&gt;&amp;</span>"_s));
        QVERIFY(html.contains(u"src='http://e.com/a.png?x=&#39;onerror=&#39;alert(1)'"_s));
        // The introduction follows the closed name spans unchanged, markup included.
        QVERIFY(html.contains(u"</span></span><p>讲师</p></div>"_s));
        // Without a teacher the page is made of empty values.
        QVERIFY(QDCourseTeachViewController::pageHtml(nullptr).contains(u"<img src=''"_s));
    }

    // Opened by name as the course screen opens it: the page shows the teacher's picture and
    // name and renders the introduction's markup, but runs none of its script.
    void showsTheTeacherWithoutRunningItsScript()
    {
        // The server answers with a 60 by 80 picture, and the width check further down waits for
        // that 60.
        TestServer server;
        server.setReply(u"/t.png"_s, {200, "image/png", pngOf({60, 80}, Qt::darkGray)});
        auto teacher = QSharedPointer<QDTeacher>::create();
        teacher->name = u"<i>王老师</i>"_s;
        teacher->image_url = QUrl(server.origin() + u"/t.png"_s);
        teacher->desc = u"<p id='d'>十年<b>教龄</b></p>"
                        u"<script>document.title = 'ran'</script>"
                        u"<img src='x' onerror=\"document.title = 'ran too'\">"_s;
        // Ownership passes to Services; the raw pointer is kept to read calls and stays valid
        // until cleanup resets Services.
        auto analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(analytics));

        ViewController *screen = ScreenRegistry::instantiate(u"QDCourseTeachViewController"_s);
        QVERIFY(screen);
        // setProperty returns true only for a declared property, so this also proves the screen
        // exposes "teacher".
        QVERIFY(screen->setProperty("teacher", QVariant::fromValue(teacher)));
        PhoneWindow window;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        auto *page = qobject_cast<QDCourseTeachViewController *>(screen);
        QVERIFY(page && page->webView());
        QSignalSpy loaded(page->webView(), &WebView::loadFinished);
        // Waits for the first finished load; its argument reports whether the load succeeded.
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(loaded.first().first().toBool(), true);
        // The screen reports its start to analytics under its title when shown.
        QCOMPARE(analytics->calls.first(), u"begin:讲师介绍"_s);

        QCOMPARE(evaluate(page->webView(), u"document.getElementById('d').textContent"_s),
            QVariant(u"十年教龄"_s));
        QCOMPARE(evaluate(page->webView(), u"document.querySelector('span span').textContent"_s),
            QVariant(u"<i>王老师</i>"_s));
        // Polled because the picture loads after the page has already finished loading.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(page->webView(), u"document.images[0].naturalWidth"_s).toInt(), 60,
            kLoadTimeout);
        // The broken picture of the introduction has failed by now: its handler did not run.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(page->webView(), u"document.images[1].complete"_s).toBool(), kLoadTimeout);
        // An empty title shows that neither the script tag nor the broken image's error handler
        // ran.
        QCOMPARE(evaluate(page->webView(), u"document.title"_s), QVariant(QString()));
        // Writes a screenshot into the working directory.
        QVERIFY(window.grab().save(u"teacher-page.png"_s));
    }

private:
    std::unique_ptr<TestDataDir> m_data;
};

ZHITU_WEB_TEST_MAIN(TestQDCourseTeachViewController)
#include "tst_qdcourseteachviewcontroller.moc"
