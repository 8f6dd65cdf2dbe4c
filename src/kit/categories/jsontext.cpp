/*
 * Converts between JSON text and Qt values. Variant input is first checked recursively for
 * JSON-compatible types, then turned into a QJsonValue and printed indented. Only an array or
 * object is printed; anything else yields a null QByteArray, which the jsonString overloads turn
 * into a null QString. Parsing goes the other way and keeps only a top-level array or object.
 */
#include "kit/categories/jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

bool isJsonVariant(const QVariant &v, int depth = 0)
{
    // Nesting deeper than 512 levels counts as not JSON, which bounds the recursion on deeply
    // nested input.
    if (depth > 512)
        return false;
    switch (v.metaType().id()) {
    case QMetaType::UnknownType: // an absent value is no JSON value
        return false;
    case QMetaType::Nullptr:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonObject:
        return true;
    // A string list is accepted without checking its elements, since each of them is a text.
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        for (const QVariant &e : list) {
            if (!isJsonVariant(e, depth + 1))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        // Only map values are checked, because QVariantMap keys are always texts.
        for (const QVariant &e : map) {
            if (!isJsonVariant(e, depth + 1))
                return false;
        }
        return true;
    }
    // Any other type, such as a date or a byte array, makes the whole value invalid, even deep
    // inside a list.
    default:
        return false;
    }
}

} // namespace

QByteArray jsonData(const QJsonValue &arrayOrObject)
{
    if (arrayOrObject.isArray())
        return QJsonDocument(arrayOrObject.toArray()).toJson(QJsonDocument::Indented);
    if (arrayOrObject.isObject())
        return QJsonDocument(arrayOrObject.toObject()).toJson(QJsonDocument::Indented);
    return {};
}

QByteArray jsonData(const QVariant &listOrMap)
{
    const int type = listOrMap.metaType().id();
    // QJson types skip the variant check. A QJsonValue holding a scalar reaches the QJsonValue
    // overload and comes back as an empty result.
    if (type == QMetaType::QJsonArray || type == QMetaType::QJsonObject)
        return jsonData(listOrMap.toJsonValue());
    if (type == QMetaType::QJsonValue)
        return jsonData(listOrMap.toJsonValue());
    // Only lists, maps and string lists go on; a bare number or text variant answers a null byte
    // array.
    if (type != QMetaType::QVariantList && type != QMetaType::QVariantMap
        && type != QMetaType::QStringList)
        return {};
    if (!isJsonVariant(listOrMap))
        return {};
    return jsonData(QJsonValue::fromVariant(listOrMap));
}

QString jsonString(const QVariant &listOrMap)
{
    const QByteArray data = jsonData(listOrMap);
    // isNull, not isEmpty, marks failure, since a printed document is never empty.
    return data.isNull() ? QString() : QString::fromUtf8(data);
}

QString jsonString(const QJsonValue &arrayOrObject)
{
    const QByteArray data = jsonData(arrayOrObject);
    return data.isNull() ? QString() : QString::fromUtf8(data);
}

QString jsonString(const QByteArray &utf8)
{
    // Stateless decoding keeps no partial sequence for a later call, so input that is not valid
    // UTF-8 sets hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(utf8);
    if (decoder.hasError())
        return {};
    // Valid but empty input decodes to a null QString. It is made an empty, non-null one so that
    // callers can keep treating isNull as the failure test.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

QJsonValue jsonObj(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    // Parse errors include trailing characters after the document.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object();
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue jsonObj(QStringView text)
{
    return jsonObj(text.toUtf8());
}
