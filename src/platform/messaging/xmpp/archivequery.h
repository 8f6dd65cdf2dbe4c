#pragma once

#include "platform/messaging/messagingtransport.h"

#include <QByteArray>
#include <QString>

struct _xmpp_stanza_t;

// The pieces of a catch-up from the server's message archive: the query of one page, the end
// of a page, and the archived message inside a result.

// One page of up to `pageSize` entries after `pageAfter` (an archive id from the previous page),
// or, on the first page, from `from`: after its archive id, else from its moment. With neither,
// the page is the archive's newest `probeSize` entries, the newest last (its id marks where the
// next catch-up starts).
QByteArray archiveQuery(const QString &iqId, const QString &queryId, const ArchiveCursor &from,
    const QString &pageAfter, int pageSize, int probeSize = 1);

struct ArchivePageEnd
{
    bool complete = false;
    QString last; // the archive id of the page's last entry; empty for an empty page
};
ArchivePageEnd archivePageEnd(_xmpp_stanza_t *iq);

struct ArchivedMessage
{
    _xmpp_stanza_t *message = nullptr; // owned by the result stanza
    QString archiveId;
    qint64 stamp = 0; // when the server first took it, milliseconds since 1970
};
// The message inside an archive result for `queryId`; none when `outer` is not one.
ArchivedMessage archivedMessage(_xmpp_stanza_t *outer, const QString &queryId);
// Whether `outer` is an archive result at all (answered or not by this session).
bool isArchiveResult(_xmpp_stanza_t *outer);

// The id the server's archive gave a live message (its <stanza-id> by our own account).
QString liveArchiveId(_xmpp_stanza_t *message, const QString &ownBareJid);
