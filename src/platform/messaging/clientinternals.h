#pragma once

// Pieces shared by the messaging client's source files; not for other users.

#include "platform/messaging/messagingclient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

// Where the last catch-up from the server's archive ended, kept with the messages.
inline const QString kArchiveMark = QStringLiteral("archive.last");
// A time to read the archive from when it no longer has the mark's entry: when the archive took
// that entry (ms since 1970, the server's clock), a space, and the entry's id. Every entry the
// archive took before that time is on this device (stored, or passed over as a first start
// does). A mark moved by a live text, whose entry's time the server does not tell, keeps the
// time it had. Written with the mark; a time for another entry than the mark's (an earlier
// version of the app moved the mark) counts as none.
inline const QString kArchiveMarkTime = QStringLiteral("archive.lastTime");
// A message the store refused and that has not been stored since: kRefusedFromMark when it lies
// after the archive mark (the next catch-up reads from the mark, as always), else the server's
// stamp on it (ms since 1970), and the next catch-up reads the archive by time from a little
// before it. Cleared once a catch-up ends with everything it brought stored.
inline const QString kRefusedSinceMark = QStringLiteral("archive.refusedSince");
inline const QString kRefusedFromMark = QStringLiteral("mark");
// Receipts owed when the store closed (a JSON array of [conversation, message id]): they go out
// with the account's next session.
inline const QString kOwedReceiptsMark = QStringLiteral("receipts.owed");

// Calls `fn` on the next turn of the event loop unless `context` is gone by then, so that a
// completion never runs inside the call that was given it.
template<class Fn> void answerLater(QObject *context, Fn fn)
{
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, context ? context : QCoreApplication::instance(),
        [guard, hadContext = context != nullptr, fn = std::move(fn)] {
            if (!hadContext || guard)
                fn();
        });
}

// A message on its way out: one per message id.
struct MessagingClient::Sending
{
    MessagePtr message;
    quint64 attempt = 0; // tells a late answer for an earlier attempt from the current one
    bool ready = false; // attachments are on the upload host
    bool thumbnailTried = false;
    bool thumbnailUploaded = false;
    bool handedOver = false; // given to the transport, which keeps it until it is settled
    QList<std::pair<QPointer<QObject>, MessageDone>> waiters;
};

// One attachment file being fetched; later requests for it wait for the same transfer.
struct MessagingClient::Download
{
    MessagePtr message;
    bool thumbnail = false;
    QList<std::pair<QPointer<QObject>, MessageDone>> waiters;
};
