// Arbitrary text as a topic page's HTML from the server, put under the page's content security
// policy. Nothing may crash or trip a sanitizer, and the policy's meta element is the page's
// first element: before it stands only what HTML's tokenizer reads as white space and one
// doctype at the very start (kept, so the page keeps its rendering mode); after it comes the
// server's text unchanged, so nothing the server wrote precedes the policy or reaches into it.
// The first byte picks the road: 0: the rest is UTF-8; 1: the rest is UTF-16 as it comes (a
// JSON string can hold a lone surrogate).
#include "fuzzfile.h"
#include "topics/detail/topicpagehtml.h"

#include <cstddef>
#include <cstdint>

namespace {

// Where the server's text may go on after the policy: past white space and a closed doctype
// at the start, as the tokenizer reads them, or at the start.
qsizetype policyAt(const QString &html)
{
    qsizetype at = 0;
    while (at < html.size() && QStringView(u"\t\n\f\r ").contains(html.at(at)))
        ++at;
    const QStringView doctype(u"<!doctype");
    if (html.size() - at < doctype.size())
        return 0;
    for (qsizetype i = 0; i < doctype.size(); ++i) {
        const char16_t c = html.at(at + i).unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if (lower != doctype.at(i).unicode())
            return 0;
    }
    const qsizetype close = html.indexOf(u'>', at + doctype.size());
    return close < 0 ? 0 : close + 1;
}

void check(const QString &html)
{
    const QString page = TopicPageHtml::compose(html);
    if (html.isEmpty()) {
        if (!page.isEmpty())
            __builtin_trap();
        return;
    }
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"")
        + QLatin1String(TopicPageHtml::kPolicy) + QStringLiteral("\">");
    const qsizetype at = policyAt(html);
    if (page != html.left(at) + meta + html.mid(at))
        __builtin_trap();
}

void utf8(const QByteArray &bytes)
{
    check(QString::fromUtf8(bytes));
}

void utf16(const QByteArray &bytes)
{
    check(QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzOneRoadOf(data, size, {utf8, utf16});
}
