#include "platform/messaging/xmpp/archivequery.h"

#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"

#include <QDateTime>

#include <algorithm>

namespace {
constexpr char kMamNs[] = "urn:xmpp:mam:2";
constexpr char kRsmNs[] = "http://jabber.org/protocol/rsm";
constexpr char kForwardNs[] = "urn:xmpp:forward:0";
constexpr char kStanzaIdNs[] = "urn:xmpp:sid:0";

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}
} // namespace

QByteArray archiveQuery(const QString &iqId, const QString &queryId, const ArchiveCursor &from,
    const QString &pageAfter, int pageSize, int probeSize)
{
    // Later pages keep the first page's filter and go on after its last entry.
    QString filter;
    if (from.afterId.isEmpty() && from.sinceMs > 0) {
        const QString start
            = QDateTime::fromMSecsSinceEpoch(from.sinceMs, Qt::UTC).toString(Qt::ISODate);
        filter = QStringLiteral("<field var=\"start\"><value>%1</value></field>").arg(start);
    }
    const QString after = pageAfter.isEmpty() ? from.afterId : pageAfter;
    QString set;
    if (!after.isEmpty())
        set = QStringLiteral("<max>%1</max><after>%2</after>").arg(pageSize).arg(escaped(after));
    else if (!filter.isEmpty())
        set = QStringLiteral("<max>%1</max>").arg(pageSize);
    else
        set = QStringLiteral("<max>%1</max><before/>").arg(std::max(1, probeSize));
    return QStringLiteral("<iq type=\"set\" id=\"%1\"><query xmlns=\"%2\" queryid=\"%3\">"
                          "<x xmlns=\"jabber:x:data\" type=\"submit\">"
                          "<field var=\"FORM_TYPE\" type=\"hidden\"><value>%2</value></field>%4"
                          "</x><set xmlns=\"%5\">%6</set></query></iq>")
        .arg(escaped(iqId), QLatin1String(kMamNs), escaped(queryId), filter, QLatin1String(kRsmNs),
            set)
        .toUtf8();
}

ArchivePageEnd archivePageEnd(xmpp_stanza_t *iq)
{
    ArchivePageEnd end;
    xmpp_stanza_t *fin = strophe().xmpp_stanza_get_child_by_name_and_ns(iq, "fin", kMamNs);
    if (!fin)
        return end;
    const QString complete = attribute(fin, "complete");
    end.complete = complete == u"true" || complete == u"1";
    if (xmpp_stanza_t *set = strophe().xmpp_stanza_get_child_by_name_and_ns(fin, "set", kRsmNs))
        end.last = childText(set, "last", nullptr, nullptr);
    // An empty page has nothing after it.
    if (end.last.isEmpty())
        end.complete = true;
    return end;
}

bool isArchiveResult(xmpp_stanza_t *outer)
{
    return strophe().xmpp_stanza_get_child_by_name_and_ns(outer, "result", kMamNs) != nullptr;
}

ArchivedMessage archivedMessage(xmpp_stanza_t *outer, const QString &queryId)
{
    ArchivedMessage out;
    xmpp_stanza_t *result = strophe().xmpp_stanza_get_child_by_name_and_ns(outer, "result", kMamNs);
    if (!result || queryId.isEmpty() || attribute(result, "queryid") != queryId)
        return out;
    xmpp_stanza_t *forwarded
        = strophe().xmpp_stanza_get_child_by_name_and_ns(result, "forwarded", kForwardNs);
    xmpp_stanza_t *message
        = forwarded ? strophe().xmpp_stanza_get_child_by_name(forwarded, "message") : nullptr;
    if (!message)
        return out;
    out.message = message;
    out.archiveId = attribute(result, "id");
    out.stamp = delayStamp(forwarded);
    return out;
}

QString liveArchiveId(xmpp_stanza_t *message, const QString &ownBareJid)
{
    for (xmpp_stanza_t *c = strophe().xmpp_stanza_get_children(message); c;
         c = strophe().xmpp_stanza_get_next(c)) {
        if (!strophe().xmpp_stanza_is_tag(c)
            || qstrcmp(strophe().xmpp_stanza_get_name(c), "stanza-id") != 0)
            continue;
        const char *ns = strophe().xmpp_stanza_get_ns(c);
        // Only our own server's archive stamps this for us; anyone else's claim is ignored.
        if (ns && qstrcmp(ns, kStanzaIdNs) == 0
            && attribute(c, "by").compare(ownBareJid, Qt::CaseInsensitive) == 0)
            return attribute(c, "id");
    }
    return {};
}
