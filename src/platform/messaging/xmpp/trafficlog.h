#pragma once

#include <QByteArrayView>
#include <QString>

struct _xmpp_ctx_t;

// What libstrophe tells of our traffic, for the session's delivery tracking. It logs a stanza
// ("SENT: <message ...") when it goes on the wire, not when it is queued, and every stanza it
// reads ("RECV: ..."); it renders attributes in double quotes.
struct LoggedTraffic
{
    enum Kind {
        Other,
        CountingStarts, // we asked the server to count our stanzas (stream management)
        Counting, // the server counts them: libstrophe keeps a copy of each written from here
        CountingRefused, // the server would not enable stream management, or resume the stream
        Resumed, // the server resumed the stream, saying how many of ours it got
        StanzaSent, // a message, request or presence of ours went on the wire
    };
    Kind kind = Other;
    bool message = false; // a sent <message>
    QString id; // a sent message's id
    qint64 count = -1; // the server's count when resumed; -1 when it gave none that reads
};
LoggedTraffic readLoggedTraffic(QByteArrayView line);

// Whether a stanza as libstrophe renders it is one that the session writes and follows until
// the server answers: a text, a read marker or a ping.
bool isFollowedStanza(_xmpp_ctx_t *ctx, const char *rendered);
// The room a join (a presence asking a room to let us in) as libstrophe renders it is
// addressed to, as a bare address; empty for any other stanza.
QString roomJoinedBy(_xmpp_ctx_t *ctx, const char *rendered);
// Whether what libstrophe renders is a stanza the server counts (a message, request or
// presence), not one of the stream's own elements (client state, stream management).
bool isCountedStanza(QByteArrayView rendered);
