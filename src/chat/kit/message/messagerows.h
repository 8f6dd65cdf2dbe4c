#pragma once

#include "chat/kit/model/imessagemodel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The rows of a chat list: a QString entry is a time row (its text), a MessageModelPtr entry a
// message row. These rules are pure, so the screen and its tests share them.
namespace MessageRows {

// Every feedback visit opens with this hidden text.
inline const QString &senderInformationPrefix()
{
    static const QString prefix = QStringLiteral("反馈者信息");
    return prefix;
}

// Whether a message with this text is left out of the list: only the sender information.
// Other texts that start with "反馈" (a learner's "反馈：视频打不开", a reply "反馈已收到") are
// ordinary messages.
bool isHiddenText(const QString &text);

// Time rows are made only once the learner has sent a text of their own on this visit.
bool timeRowsEnabled(const QString &lastSentText);

// Whether a message at `timestamp` (ms) gets a time row after the one made at `tag` (ms; -1
// before a page of older messages): more than 60 seconds apart either way, or no tag yet.
bool needsTimeRow(qint64 tag, qint64 timestamp);

inline bool isTimeRow(const QVariant &row)
{
    return row.metaType() == QMetaType::fromType<QString>();
}
inline MessageModelPtr modelOf(const QVariant &row)
{
    return row.value<MessageModelPtr>();
}
inline QVariant messageRow(const MessageModelPtr &model)
{
    return QVariant::fromValue(model);
}

// Puts the rows of an older page above `rows`: when the list starts with a time row whose text
// the page already has (pageRepeatsTopTime), the list's copy goes.
void prependPage(QVariantList &rows, const QVariantList &page);
bool pageRepeatsTopTime(const QVariantList &rows, const QVariantList &page);
// `page` above `rows`, at the cost of the page's size.
void prependRows(QVariantList &rows, const QVariantList &page);

// The rows that go with the message row `row`: the row itself, and the time row above it when
// that would be left without messages below it (ascending).
QList<int> rowsToDelete(const QVariantList &rows, int row);

// The first message row whose message has this id, or -1.
int rowOfMessage(const QVariantList &rows, const QString &messageId);

// Where the rows of a message of the second `second` (ChatMessage::orderSecond) go in `rows`,
// which follow their messages' order: below every message row not later than it, above the
// time rows of the later ones. Found by halving, so it costs the same at any length.
int rowForSecond(const QVariantList &rows, qint64 second);

} // namespace MessageRows
