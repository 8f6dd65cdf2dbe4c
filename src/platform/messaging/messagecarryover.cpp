// What an account's store carries from one session of MessagingClient to the next: where the
// archive was read up to, a first start under way and receipts owed. None may be lost to a full
// disk or a sign-out.
#include "platform/messaging/clientinternals.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"

#include <QJsonArray>
#include <QJsonDocument>

// The mark and its time go in one write, so the time never speaks for another entry; a write the
// store refuses leaves both as they were. The time of an entry before the mark stands for the
// mark's own when that is not known: it is no later, so a read from it passes over nothing.
bool MessagingClient::setArchiveMark(const ArchiveMark &mark)
{
    const qint64 at = mark.archivedAt > 0 ? mark.archivedAt : archiveMarkTime();
    const QString time
        = at > 0 ? QString::number(at) + u' ' + mark.id : QStringLiteral(""); // never null
    return m_store->setMarks({{kArchiveMark, mark.id}, {kArchiveMarkTime, time}});
}

qint64 MessagingClient::archiveMarkTime() const
{
    const QString kept = m_store->mark(kArchiveMarkTime);
    const qsizetype space = kept.indexOf(u' ');
    if (space <= 0 || kept.sliced(space + 1) != m_store->mark(kArchiveMark))
        return 0;
    bool ok = false;
    const qint64 at = kept.first(space).toLongLong(&ok);
    return ok && at > 0 ? at : 0;
}

// A new store reads none of the archive's history: its first catch-up only finds the newest
// entry, to be marked. That happens once: only on the first session of a store this client made,
// which says it is new and has taken the word back first. Once a session has begun on a store,
// the server may have handed it texts: its start is spent then, also when a full disk kept the
// word from being taken back, and a word left by an earlier run of the app (killed, or quit on
// the full disk) is no longer believed. Every other catch-up without a mark reads back by time,
// since a start that ended before it stored what the server handed it leaves nothing else behind.
bool MessagingClient::beginFirstStart()
{
    const bool made = !m_newStore.isEmpty() && std::exchange(m_newStore, {}) == m_store->filePath();
    return made && m_store->mark(kFirstStartMark) == kFirstStartNew
        && m_store->setMark(kFirstStartMark, QStringLiteral("")); // a null text would be refused
}

// What the server held for the learner arrives on its own, older than the newest entry, and
// the catch-up held it back: the mark goes there once all of it is stored, so that a start that
// ends first (killed, or on a full disk) leaves no mark in front of it. Where what came moved the
// mark itself, that mark stands: it may be newer, and an older one only reads some again.
void MessagingClient::markFirstStart()
{
    const std::optional<ArchiveMark> newest = std::exchange(m_firstStartMark, std::nullopt);
    if (!newest || !m_store->isOpen())
        return;
    const QString before = m_store->mark(kArchiveMark);
    flushArrivals();
    if (!m_unstored && !newest->id.isEmpty() && m_store->mark(kArchiveMark) == before)
        setArchiveMark(*newest);
}

void MessagingClient::loadOwedReceipts()
{
    const QJsonArray owed
        = QJsonDocument::fromJson(m_store->mark(kOwedReceiptsMark).toUtf8()).array();
    QList<std::pair<QString, QString>> stored;
    for (const QJsonValue &entry : owed) {
        const QJsonArray pair = entry.toArray();
        if (pair.size() == 2 && !pair.at(0).toString().isEmpty()
            && !pair.at(1).toString().isEmpty())
            stored.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    m_owedReceipts = stored + m_owedReceipts;
    m_storedOwedReceipts = stored.size();
}

// Those the record holds already stay there when this write is refused.
void MessagingClient::keepOwedReceipts()
{
    if (m_owedReceipts.size() == m_storedOwedReceipts || !m_store->isOpen())
        return;
    QJsonArray owed;
    for (const auto &[to, id] : std::as_const(m_owedReceipts))
        owed.append(QJsonArray {to, id});
    if (m_store->setMark(kOwedReceiptsMark,
            QString::fromUtf8(QJsonDocument(owed).toJson(QJsonDocument::Compact))))
        m_storedOwedReceipts = m_owedReceipts.size();
}
