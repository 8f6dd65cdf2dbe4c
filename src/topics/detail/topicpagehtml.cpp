#include "topics/detail/topicpagehtml.h"

#include <QStringView>

namespace TopicPageHtml {

namespace {

// Where the server's text goes on after the policy: past a doctype at the very start, or at the
// start. Read by hand as HTML's tokenizer reads it (a regular expression would find nothing in a
// text that is not valid UTF-16, as a JSON string may be, and the page would lose its mode).
qsizetype afterDoctype(const QString &html)
{
    // Only HTML's own white space may come before the doctype: anything else starts the body,
    // and a policy outside the head would count for nothing.
    qsizetype at = 0;
    while (at < html.size() && QStringView(u"\t\n\f\r ").contains(html.at(at)))
        ++at;
    const QStringView doctype(u"<!doctype");
    if (!QStringView(html).sliced(at).startsWith(doctype, Qt::CaseInsensitive))
        return 0;
    const qsizetype close = html.indexOf(u'>', at + doctype.size());
    return close < 0 ? 0 : close + 1;
}

} // namespace

QString compose(const QString &html)
{
    if (html.isEmpty())
        return html;
    const qsizetype at = afterDoctype(html);
    return html.left(at)
        + QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">")
              .arg(QLatin1String(kPolicy))
        + html.mid(at);
}

} // namespace TopicPageHtml
