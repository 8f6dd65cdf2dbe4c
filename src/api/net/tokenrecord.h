#pragma once

#include <QJsonValue>
#include <QString>

// The token of the start-up synchronisation, the one record of it in the disk cache:
//
//   "upDate"  {"token": the reply's token object ({"id", "expires", ...}),
//              "currentime": ms since the epoch when it was stored}
//
// The synchronisation stores it and decides when it has run out; every main-server request
// sends its id as "Qd-Token". Nothing else reads or writes the entry.
namespace TokenRecord {

QString key(); // "upDate"

// The stored record, or an undefined value when there is none (or the cache let it go).
QJsonValue load();
// Stores `token` with the clock's time now.
void store(const QJsonValue &token);

// The stored token's id as the header sends it: text as it is, a number in decimal; empty when
// there is no token, or when the id holds a line break (it would smuggle header lines in).
QString tokenId();

} // namespace TokenRecord
