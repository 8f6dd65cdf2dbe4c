/*
 * Gives views of a JSON object's keys and text values. Where Qt's private JSON headers exist, the
 * constructor reaches the object's CBOR container through its first value, and key() and text()
 * read elements 2*i and 2*i+1 in place. Otherwise each key or text is copied into m_scratch, and a
 * later call overwrites it.
 */
#include "kit/model/jsonentries.h"

#if __has_include(<QtCore/private/qjson_p.h>)
#include <QtCore/private/qcborvalue_p.h>
#include <QtCore/private/qjson_p.h>
#define ZT_JSON_ENTRIES_IN_PLACE 1
#endif

namespace zt::model {

#ifdef ZT_JSON_ENTRIES_IN_PLACE

namespace {

// The text of an element as it is stored; null when the element is no text.
QAnyStringView storedText(const QCborContainerPrivate &storage, qsizetype element)
{
    const QtCbor::Element &e = storage.elements.at(element);
    if (e.type != QCborValue::String)
        return {};
    // A string element with no byte data is answered as an empty but non-null view, so callers
    // still see it as text.
    const QtCbor::ByteData *bytes = storage.byteData(e);
    if (!bytes)
        return QLatin1StringView("");
    // The flags choose which view wraps the stored bytes, so nothing is converted or copied.
    if (e.flags & QtCbor::Element::StringIsUtf16)
        return bytes->asStringView();
    if (e.flags & QtCbor::Element::StringIsAscii)
        return bytes->asLatin1();
    return bytes->asUtf8StringView();
}

} // namespace

JsonEntries::JsonEntries(const QJsonObject &object)
    : m_object(object)
{
    // An empty object has no first value to reach the container through, so m_storage stays null.
    if (!object.isEmpty())
        m_storage = QJsonPrivate::Value::container(object.constBegin().value());
}

QAnyStringView JsonEntries::key(qsizetype i)
{
    // An object's elements alternate key and value.
    if (const auto *storage = static_cast<const QCborContainerPrivate *>(m_storage)) {
        // Entry i's key sits at element 2*i and its value at 2*i+1; entry 3 reads elements 6 and
        // 7.
        const QAnyStringView key = storedText(*storage, 2 * i);
        if (!key.isNull())
            return key;
    }
    // A key not stored as a CBOR string falls back to QJsonObject's own key, copied into
    // m_scratch.
    m_scratch = (m_object.constBegin() + i).key();
    return m_scratch;
}

QAnyStringView JsonEntries::text(qsizetype i)
{
    if (const auto *storage = static_cast<const QCborContainerPrivate *>(m_storage))
        return storedText(*storage, 2 * i + 1);
    return {};
}

#else

JsonEntries::JsonEntries(const QJsonObject &object)
    : m_object(object)
{ }

QAnyStringView JsonEntries::key(qsizetype i)
{
    m_scratch = (m_object.constBegin() + i).key();
    return m_scratch;
}

QAnyStringView JsonEntries::text(qsizetype i)
{
    const QJsonValueConstRef value = (m_object.constBegin() + i).value();
    // Only string values give a view. Numbers, booleans, arrays, objects and null all answer a
    // null view.
    if (value.type() != QJsonValue::String)
        return {};
    m_scratch = value.toString();
    return m_scratch;
}

#endif

} // namespace zt::model
