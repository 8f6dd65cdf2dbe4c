#include "topics/detail/topicpagehtml.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTopicPageHtml : public QObject
{
    Q_OBJECT
private slots:
    // The policy is the page's first element, whatever the server's HTML begins with; only a
    // doctype at the very start (after HTML's own white space) stays before it.
    void policyComesFirst_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("before"); // what stays before the policy
        const QString doctype = u"<!DOCTYPE html>"_s;
        QTest::newRow("no doctype") << u"<p>正文</p>"_s << QString();
        QTest::newRow("doctype") << doctype + u"<html><head>"_s << doctype;
        QTest::newRow("white space and a lower-case doctype")
            << u"\n\t <!doctype html>\n<p>x</p>"_s << u"\n\t <!doctype html>"_s;
        QTest::newRow("legacy doctype")
            << u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
               u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><p>x</p>"_s
            << u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
               u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"_s;
        QTest::newRow("comment before the doctype") << u"<!-- c -->"_s + doctype << QString();
        QTest::newRow("wide space before the doctype") << u"\u3000"_s + doctype << QString();
        QTest::newRow("doctype never closed") << u"<!DOCTYPE html"_s << QString();
        // A JSON string may hold a lone surrogate; the doctype keeps its place all the same.
        QTest::newRow("doctype before text that is not valid UTF-16")
            << doctype + u"<p>"_s + QChar(0xd800) + u"</p>"_s << doctype;
        QTest::newRow("the server's own policy and base")
            << u"<meta http-equiv='Content-Security-Policy' content=\"script-src *\">"
               u"<base href='https://evil.example/'>"_s
            << QString();
    }
    void policyComesFirst()
    {
        QFETCH(QString, html);
        QFETCH(QString, before);
        const QString meta = u"<meta http-equiv=\"Content-Security-Policy\" content=\""_s
            + QLatin1String(TopicPageHtml::kPolicy) + u"\">"_s;
        QCOMPARE(TopicPageHtml::compose(html), before + meta + html.mid(before.size()));
    }

    void emptyPageStaysEmpty() { QCOMPARE(TopicPageHtml::compose(QString()), QString()); }
};

QTEST_GUILESS_MAIN(TestTopicPageHtml)
#include "tst_topicpagehtml.moc"
