#pragma once

#include "platform/messaging/chatmessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// A file this store creates holds this mark, set to kFirstStartNew, from its first transaction
// on (there was room then); a file made before the mark was known has none. Its user decides
// what the mark means afterwards.
inline const QString kFirstStartMark = QStringLiteral("archive.firstStart");
inline const QString kFirstStartNew = QStringLiteral("new");

// The messages of one messaging account, in a SQLite file that only the user can read (WAL
// journal). A conversation's messages are in the order of their times to the second
// (ChatMessage::orderSecond), those of one second in the order they arrived; a page is found
// through the index from a message id, never by counting rows, so paging costs the same at any
// depth. A message id is stored at most once per conversation, and never again once deleted.
// Every value is bound as a parameter. The journal is checkpointed on a pool thread, so no
// write here waits for the disk to sync.
//
// Use it from the thread that opened it (the main thread in the app).
class MessageStore final
{
public:
    MessageStore();
    ~MessageStore();
    MessageStore(const MessageStore &) = delete;
    MessageStore &operator=(const MessageStore &) = delete;

    // Opens (creating) the file. Sends that were still under way when the app last stopped
    // cannot finish any more: they are marked failed. False when the file cannot be used.
    bool open(const QString &filePath);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString filePath() const { return m_filePath; }
    // Whether the last open() made the file's tables: nothing has used this store before.
    bool createdOnOpen() const { return m_created; }

    // Stores a new message; false when that id is already stored in its conversation, or was
    // and has been deleted (or on a failed write). Its conversation is created when missing.
    bool insert(const ChatMessage &message);
    // Stores what is new of `messages` in one transaction; answers the ones stored. All or
    // nothing: when one write fails (a full disk), none of the batch is kept, so what is stored
    // never has a hole before a message that is.
    QList<ChatMessage> insertAll(const QList<ChatMessage> &messages);
    // Rewrites the changing state of a stored message: status, read and delivery marks, body
    // (files, download states) and extension.
    bool update(const ChatMessage &message);
    // The same for each of `messages`, in one transaction.
    bool updateAll(const QList<ChatMessage> &messages);

    std::optional<ChatMessage> message(const QString &conversationId, const QString &id) const;
    bool contains(const QString &conversationId, const QString &id) const;
    // Stored, or stored once and deleted since: either way this device has taken the message.
    bool isKnown(const QString &conversationId, const QString &id) const;
    // Up to `count` messages of the conversation that come before the message `beforeId` (the
    // newest ones when it is empty), oldest first. An unknown id gives none.
    QList<ChatMessage> page(
        const QString &conversationId, const QString &beforeId, int count) const;
    std::optional<ChatMessage> latest(const QString &conversationId) const;
    // The sends to the conversation up to the message `id` (itself included) that the other
    // party has not said it read, failed ones left out; oldest first.
    QList<ChatMessage> sendsNotReadAckedUpTo(
        const QString &conversationId, const QString &id) const;
    int unreadCount(const QString &conversationId) const;

    // Small named values kept with the messages (where the last catch-up ended, ...).
    QString mark(const QString &name) const;
    bool setMark(const QString &name, const QString &value);
    // Sets the marks (name, value) in one write: all of them, or none when it fails.
    bool setMarks(const QList<std::pair<QString, QString>> &marks);
    // When the received message stored last was stamped (milliseconds since 1970); 0 with none.
    qint64 newestArrivalTime() const;

    bool markAllRead(const QString &conversationId);
    bool markRead(const QString &conversationId, const QString &id);
    // Marks these messages of the conversation read, in one transaction.
    bool markRead(const QString &conversationId, const QStringList &ids);
    // Deletes the message for good: its id is remembered, so that it is not stored again.
    bool remove(const QString &conversationId, const QString &id);

    // Conversations, most recently created first.
    struct Conversation
    {
        QString id;
        ChatType type = ChatType::Chat;
    };
    QList<Conversation> conversations() const;
    // Every conversation with its latest message (the last in time) and unread count, in the
    // order of conversations(): one statement, whatever the number of conversations.
    struct ConversationSummary
    {
        Conversation conversation;
        std::optional<ChatMessage> latest;
        int unreadCount = 0;
    };
    QList<ConversationSummary> conversationSummaries() const;
    std::optional<Conversation> conversation(const QString &id) const;
    bool ensureConversation(const QString &id, ChatType type);
    // Removes the conversation, and its messages for good when asked (as remove() does).
    bool removeConversation(const QString &id, bool withMessages);

    // For tests: from now on every transaction fails at `step` (None: none does), as a full
    // disk or a lost lock can make SQLite fail. CommitAndRollback leaves the transaction open
    // until the store closes itself.
    enum class FailingStep { None, Begin, Commit, CommitAndRollback };
    static void setFailingStepForTests(FailingStep step);

private:
    struct Db;
    enum class Inserted { New, AlreadyKnown, Failed };
    Inserted bindAndInsert(const ChatMessage &message);
    bool bindAndUpdate(const ChatMessage &message);
    bool beginTransaction();
    // Commits the open transaction, or rolls it back when the commit fails.
    bool commitTransaction();
    // Takes the open transaction back; when SQLite keeps it open, closes the store, which
    // takes it back too: a failed batch never reads as stored.
    void rollbackTransaction();
    bool failUnfinishedSends();
    // Counts a write that went through towards the next checkpoint; answers `wrote`.
    bool committed(bool wrote, int commits = 1);

    QString m_filePath;
    bool m_created = false;
    std::unique_ptr<Db> m_db;
};
