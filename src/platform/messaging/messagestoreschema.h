#pragma once

#include <QString>

class QSqlDatabase;

// The tables and indexes of MessageStore's file, and the conditions that its statements share
// with its partial indexes. For the store's own use.
namespace MessageStoreSchema {

// Creates the tables and indexes in a new file and brings an earlier version's up to date, its
// messages kept as they are. A file of this version is only read. False when a statement fails.
// `created`: whether the file had no tables before.
bool ensureCurrent(QSqlDatabase &db, bool *created);

// What a conversation's messages are ordered by (ChatMessage::orderSecond), then by arrival.
// Statements write it as it stands: SQLite serves them from the index on it only then.
QString orderSecond();
// Sends that have not finished.
QString unfinishedSends();
// The learner's sends that the other party has not yet said it read.
QString sendsNotReadAcked();

} // namespace MessageStoreSchema
