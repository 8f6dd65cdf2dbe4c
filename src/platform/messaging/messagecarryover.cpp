// What an account's store carries from one session of MessagingClient to the next: a first
// start under way and receipts owed. Neither may be lost to a full disk or a sign-out.
#include "platform/messaging/clientinternals.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"

#include <QJsonArray>
#include <QJsonDocument>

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
    const std::optional<QString> newest = std::exchange(m_firstStartMark, std::nullopt);
    if (!newest || !m_store->isOpen())
        return;
    const QString before = m_store->mark(kArchiveMark);
    flushArrivals();
    if (!m_unstored && !newest->isEmpty() && m_store->mark(kArchiveMark) == before)
        m_store->setMark(kArchiveMark, *newest);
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
