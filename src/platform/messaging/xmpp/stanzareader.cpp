#include "platform/messaging/xmpp/stanzareader.h"

#include <QDateTime>

#include "platform/messaging/xmpp/strophelibrary.h"

QString attribute(xmpp_stanza_t *stanza, const char *name)
{
    const char *value = stanza ? strophe().xmpp_stanza_get_attribute(stanza, name) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

std::pair<QString, QString> splitJid(const QString &jid)
{
    const qsizetype slash = jid.indexOf(u'/');
    if (slash < 0)
        return {jid, QString()};
    return {jid.left(slash), jid.mid(slash + 1)};
}

QString childText(xmpp_stanza_t *stanza, const char *name, const char *ns, bool *found)
{
    xmpp_stanza_t *child = ns ? strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, name, ns)
                              : strophe().xmpp_stanza_get_child_by_name(stanza, name);
    if (found)
        *found = child != nullptr;
    if (!child)
        return {};
    char *text = strophe().xmpp_stanza_get_text(child);
    if (!text)
        return {};
    const QString out = QString::fromUtf8(text);
    strophe().xmpp_free(strophe().xmpp_stanza_get_context(stanza), text);
    return out;
}

QString errorCondition(xmpp_stanza_t *stanza)
{
    xmpp_stanza_t *error = strophe().xmpp_stanza_get_child_by_name(stanza, "error");
    for (xmpp_stanza_t *c = error ? strophe().xmpp_stanza_get_children(error) : nullptr; c;
         c = strophe().xmpp_stanza_get_next(c)) {
        if (strophe().xmpp_stanza_is_tag(c)
            && qstrcmp(strophe().xmpp_stanza_get_name(c), "text") != 0)
            return QString::fromUtf8(strophe().xmpp_stanza_get_name(c));
    }
    return {};
}

QList<int> mucStatusCodes(xmpp_stanza_t *stanza, const char *mucUserNs)
{
    QList<int> codes;
    xmpp_stanza_t *x = strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "x", mucUserNs);
    for (xmpp_stanza_t *c = x ? strophe().xmpp_stanza_get_children(x) : nullptr; c;
         c = strophe().xmpp_stanza_get_next(c)) {
        if (strophe().xmpp_stanza_is_tag(c)
            && qstrcmp(strophe().xmpp_stanza_get_name(c), "status") == 0)
            codes.append(attribute(c, "code").toInt());
    }
    return codes;
}

QString mucRealJid(xmpp_stanza_t *stanza, const char *mucUserNs)
{
    xmpp_stanza_t *x = strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "x", mucUserNs);
    xmpp_stanza_t *item = x ? strophe().xmpp_stanza_get_child_by_name(x, "item") : nullptr;
    return item ? attribute(item, "jid") : QString();
}

qint64 delayStamp(xmpp_stanza_t *stanza)
{
    xmpp_stanza_t *delay
        = strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "delay", "urn:xmpp:delay");
    if (!delay)
        return 0;
    const QDateTime at = QDateTime::fromString(attribute(delay, "stamp"), Qt::ISODateWithMs);
    return at.isValid() ? at.toMSecsSinceEpoch() : 0;
}

xmpp_stanza_t *addEmptyChild(xmpp_stanza_t *parent, const char *name, const char *ns)
{
    xmpp_stanza_t *child = strophe().xmpp_stanza_new(strophe().xmpp_stanza_get_context(parent));
    strophe().xmpp_stanza_set_name(child, name);
    if (ns)
        strophe().xmpp_stanza_set_ns(child, ns);
    strophe().xmpp_stanza_add_child(parent, child);
    strophe().xmpp_stanza_release(child); // the parent holds it now
    return child;
}

xmpp_stanza_t *addTextChild(
    xmpp_stanza_t *parent, const char *name, const char *ns, const QByteArray &text)
{
    xmpp_stanza_t *child = addEmptyChild(parent, name, ns);
    xmpp_stanza_t *body = strophe().xmpp_stanza_new(strophe().xmpp_stanza_get_context(parent));
    strophe().xmpp_stanza_set_text_with_size(body, text.constData(), size_t(text.size()));
    strophe().xmpp_stanza_add_child(child, body);
    strophe().xmpp_stanza_release(body);
    return child;
}
