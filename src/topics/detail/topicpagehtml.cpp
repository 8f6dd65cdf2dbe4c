#include "topics/detail/topicpagehtml.h"

#include <QRegularExpression>

namespace TopicPageHtml {

QString compose(const QString &html)
{
    if (html.isEmpty())
        return html;
    // Only HTML's own white space may come before the doctype: anything else starts the body,
    // and a policy outside the head would count for nothing.
    static const QRegularExpression doctype(QStringLiteral("^[\\t\\n\\f\\r ]*<!doctype[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = doctype.match(html);
    const qsizetype at = match.hasMatch() ? match.capturedEnd() : 0;
    return html.left(at)
        + QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">")
              .arg(QLatin1String(kPolicy))
        + html.mid(at);
}

} // namespace TopicPageHtml
