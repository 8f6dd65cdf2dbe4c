#pragma once

#include <QAnyStringView>
#include <QJsonObject>
#include <QString>

namespace zt::model {

// Reads the keys and text values of a JSON object where they are stored, in whichever encoding
// the parser kept them (ASCII, UTF-8 or UTF-16), instead of making a QString of each: a model
// fill looks up every key of every object of a reply, and those strings were half of its
// allocations. Where Qt's JSON storage cannot be read (no private headers at build time), each
// key or text is copied into a scratch string, as QJsonObject's own calls do.
class JsonEntries
{
public:
    explicit JsonEntries(const QJsonObject &object);

    // The key of entry `i` (0 <= i < size of the object). A view is valid while the object
    // lives and until the next call.
    QAnyStringView key(qsizetype i);
    // The value of entry `i` when it is a text, else a null view.
    QAnyStringView text(qsizetype i);

private:
    const QJsonObject &m_object;
    const void *m_storage = nullptr;
    QString m_scratch;
};

} // namespace zt::model
