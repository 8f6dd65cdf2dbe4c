#pragma once

#include <QList>
#include <QString>

#include <utility>

struct _xmpp_stanza_t;

// Small readers and writers over libstrophe stanzas, for the session's handlers.

QString attribute(_xmpp_stanza_t *stanza, const char *name);
// "user@domain/resource" as (bare address, resource); the resource may be empty.
std::pair<QString, QString> splitJid(const QString &jid);
// The text of the first child of that name (and namespace, when given); `found` tells an
// empty child from a missing one.
QString childText(_xmpp_stanza_t *stanza, const char *name, const char *ns, bool *found);
// The condition of an error stanza ("item-not-found", ...), empty when there is none.
QString errorCondition(_xmpp_stanza_t *stanza);
// The status codes of a room presence.
QList<int> mucStatusCodes(_xmpp_stanza_t *stanza, const char *mucUserNs);
// The occupant's own address that a room presence reveals (to moderators, or in a room that
// shows it to all); empty when the room keeps it hidden.
QString mucRealJid(_xmpp_stanza_t *stanza, const char *mucUserNs);
// The moment a delayed message was first sent (milliseconds since 1970), 0 when not delayed.
qint64 delayStamp(_xmpp_stanza_t *stanza);

_xmpp_stanza_t *addEmptyChild(_xmpp_stanza_t *parent, const char *name, const char *ns);
_xmpp_stanza_t *addTextChild(
    _xmpp_stanza_t *parent, const char *name, const char *ns, const QByteArray &text);
