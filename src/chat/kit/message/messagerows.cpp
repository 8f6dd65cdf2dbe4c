#include "chat/kit/message/messagerows.h"

#include <algorithm>

namespace MessageRows {

bool isHiddenText(const QString &text)
{
    return text.startsWith(senderInformationPrefix());
}

bool timeRowsEnabled(const QString &lastSentText)
{
    return !lastSentText.isEmpty() && !lastSentText.startsWith(senderInformationPrefix());
}

bool needsTimeRow(qint64 tag, qint64 timestamp)
{
    if (tag < 0)
        return true;
    const double gap = double(tag - timestamp) / 1000.0;
    return gap < -60 || gap > 60;
}

bool pageRepeatsTopTime(const QVariantList &rows, const QVariantList &page)
{
    if (rows.isEmpty() || !isTimeRow(rows.first()))
        return false;
    const QString top = rows.first().toString();
    return std::any_of(page.cbegin(), page.cend(),
        [&top](const QVariant &row) { return isTimeRow(row) && row.toString() == top; });
}

void prependRows(QVariantList &rows, const QVariantList &page)
{
    // Row by row at the front: the list keeps room there, so a page costs its own size.
    for (auto it = page.crbegin(); it != page.crend(); ++it)
        rows.prepend(*it);
}

void prependPage(QVariantList &rows, const QVariantList &page)
{
    if (pageRepeatsTopTime(rows, page))
        rows.removeFirst();
    prependRows(rows, page);
}

QList<int> rowsToDelete(const QVariantList &rows, int row)
{
    if (row < 0 || row >= rows.size() || isTimeRow(rows.at(row)))
        return {};
    const bool timeAbove = row > 0 && isTimeRow(rows.at(row - 1));
    const bool nothingBelow = row + 1 >= rows.size() || isTimeRow(rows.at(row + 1));
    if (timeAbove && nothingBelow)
        return {row - 1, row};
    return {row};
}

int rowOfMessage(const QVariantList &rows, const QString &messageId)
{
    // From the end: acknowledgements and status changes are mostly for the newest rows.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        if (isTimeRow(rows.at(i)))
            continue;
        const MessageModelPtr model = modelOf(rows.at(i));
        if (model && model->messageId() == messageId)
            return i;
    }
    return -1;
}

namespace {
// A row without a message (an owner's model may have none) counts as early.
bool isLaterThan(const QVariant &row, qint64 second)
{
    const MessageModelPtr model = modelOf(row);
    const MessagePtr message = model ? model->message() : MessagePtr();
    return message && message->orderSecond() > second;
}
} // namespace

int rowForSecond(const QVariantList &rows, qint64 second)
{
    // Just below the last message row not later than `second` (the time rows under it belong
    // to the message below them); time rows are passed over forwards.
    int low = 0;
    int high = int(rows.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        int row = middle;
        while (row < high && isTimeRow(rows.at(row)))
            ++row;
        if (row == high || isLaterThan(rows.at(row), second))
            high = middle;
        else
            low = row + 1;
    }
    return low;
}

} // namespace MessageRows
