/*
 * Gives views of a JSON object's keys, in the same way that JsonEntries::key does. With Qt's
 * private headers, entry i's key is read in place from element 2*i of the object's CBOR container,
 * in whichever encoding it was stored. Otherwise each key is copied into m_scratch, so a view
 * lasts only until the next call.
 */
#include "kit/model/jsonkeys.h"

#if __has_include(<QtCore/private/qjson_p.h>)
#include <QtCore/private/qcborvalue_p.h>
#include <QtCore/private/qjson_p.h>
#define ZT_JSON_KEYS_IN_PLACE 1
#endif

namespace zt::model {

#ifdef ZT_JSON_KEYS_IN_PLACE

JsonKeys::JsonKeys(const QJsonObject &object)
    : m_object(object)
{
    // An empty object has no value to reach the container through, so m_storage stays null and
    // at() copies instead.
    if (!object.isEmpty())
        m_storage = QJsonPrivate::Value::container(object.constBegin().value());
}

QAnyStringView JsonKeys::at(qsizetype i)
{
    if (const auto *storage = static_cast<const QCborContainerPrivate *>(m_storage)) {
        // An object's elements alternate key and value.
        const QtCbor::Element &key = storage->elements.at(2 * i);
        if (key.type == QCborValue::String) {
            const QtCbor::ByteData *bytes = storage->byteData(key);
            // A string key with no byte data gives an empty, non-null view.
            if (!bytes)
                return QLatin1StringView("");
            if (key.flags & QtCbor::Element::StringIsUtf16)
                return bytes->asStringView();
            if (key.flags & QtCbor::Element::StringIsAscii)
                return bytes->asLatin1();
            return bytes->asUtf8StringView();
        }
    }
    // Keys not stored as strings, or an object without reachable storage, fall back to a copy in
    // m_scratch.
    m_scratch = (m_object.constBegin() + i).key();
    return m_scratch;
}

#else

JsonKeys::JsonKeys(const QJsonObject &object)
    : m_object(object)
{ }

QAnyStringView JsonKeys::at(qsizetype i)
{
    m_scratch = (m_object.constBegin() + i).key();
    return m_scratch;
}

#endif

} // namespace zt::model
