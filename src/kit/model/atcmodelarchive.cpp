// Keyed archives of models: a CBOR map {"$archiver", "$version", "$top"}; every model is a map
// of its property names plus "$class". Decoding makes only registered classes, and only ones
// that are the class the caller or the property asks for (or a subclass of it).
#include "kit/model/atcmodel.h"

#include "kit/model/modelconvert.h"
#include "platform/foundation/propertylist.h"
#include "platform/storage/regularfile.h"
#include "platform/storage/savefile.h"

#include <QCborArray>
#include <QCborValue>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include <limits>
#include <optional>

using namespace zt::model;

namespace {

const QString kArchiver = QStringLiteral("$archiver");
const QString kVersion = QStringLiteral("$version");
const QString kTop = QStringLiteral("$top");
const QString kClass = QStringLiteral("$class");
const QString kArchiverName = QStringLiteral("zhitu.model");
constexpr qint64 kFormatVersion = 1;

template<class T> T get(const ATCModel *object, const PropertyAttr &attr)
{
    T value {};
    detail::readProperty(const_cast<ATCModel *>(object), attr, &value);
    return value;
}

template<class T> void put(ATCModel *object, const PropertyAttr &attr, T value)
{
    detail::writeProperty(object, attr, &value);
}

QCborMap encodeModel(const ATCModel &model)
{
    QCborMap map;
    map.insert(kClass, QString::fromLatin1(model.metaObject()->className()));
    model.encodeWithCoder(map);
    return map;
}

ATCModelPtr decodeModel(const QCborMap &map, const ModelClass &declared)
{
    const ModelClass *cls = &declared;
    const QCborValue className = map.value(kClass);
    if (className.isString()) {
        const ModelClass *named = modelClassNamed(className.toString());
        if (named && named->inherits(declared))
            cls = named;
    }
    ATCModelPtr model = cls->create();
    model->setWithCoder(map);
    return model;
}

// The archived form of one property, or undefined for an absent value (not written).
QCborValue encodeValue(const ATCModel &model, const PropertyAttr &attr)
{
    auto *object = const_cast<ATCModel *>(&model);
    switch (attr.kind) {
    case PropertyKind::Bool:
        return get<bool>(&model, attr);
    case PropertyKind::Int:
        return get<int>(&model, attr);
    case PropertyKind::UInt:
        return qint64(get<uint>(&model, attr));
    case PropertyKind::LongLong:
        return get<qlonglong>(&model, attr);
    case PropertyKind::ULongLong: {
        const qulonglong v = get<qulonglong>(&model, attr);
        return v > qulonglong(std::numeric_limits<qint64>::max()) ? QCborValue(double(v))
                                                                  : QCborValue(qint64(v));
    }
    case PropertyKind::Double:
        return get<double>(&model, attr);
    case PropertyKind::Float:
        return double(get<float>(&model, attr));
    case PropertyKind::String: {
        const QString s = get<QString>(&model, attr);
        return s.isNull() ? QCborValue() : QCborValue(s);
    }
    case PropertyKind::Url: {
        const QUrl url = get<QUrl>(&model, attr);
        return url.isEmpty() ? QCborValue() : QCborValue(url);
    }
    case PropertyKind::DateTime: {
        const QDateTime date = get<QDateTime>(&model, attr);
        return date.isValid() ? QCborValue(date.toUTC()) : QCborValue();
    }
    case PropertyKind::Model: {
        const ATCModelPtr nested = attr.modelClass->readModel(object, attr.index);
        return nested ? QCborValue(encodeModel(*nested)) : QCborValue();
    }
    case PropertyKind::ModelList: {
        QCborArray array;
        for (const ATCModelPtr &m : attr.modelClass->readList(object, attr.index)) {
            if (m)
                array.append(encodeModel(*m));
        }
        return array;
    }
    case PropertyKind::JsonValue: {
        const QJsonValue v = get<QJsonValue>(&model, attr);
        return v.isUndefined() ? QCborValue() : QCborValue::fromJsonValue(v);
    }
    case PropertyKind::JsonArray:
        return QCborArray::fromJsonArray(get<QJsonArray>(&model, attr));
    case PropertyKind::JsonObject:
        return QCborMap::fromJsonObject(get<QJsonObject>(&model, attr));
    case PropertyKind::Variant: {
        const QVariant v = get<QVariant>(&model, attr);
        return v.isValid() ? QCborValue::fromVariant(v) : QCborValue();
    }
    case PropertyKind::VariantList:
        return QCborArray::fromVariantList(get<QVariantList>(&model, attr));
    case PropertyKind::VariantMap:
        return QCborMap::fromVariantMap(get<QVariantMap>(&model, attr));
    }
    return {};
}

// Sets one property from its archived form; false when the value does not fit the property.
bool decodeValue(ATCModel *model, const PropertyAttr &attr, const QCborValue &v)
{
    if (isNumberKind(attr.kind)) {
        if (v.isInteger())
            writeInteger(model, attr, v.toInteger());
        else if (v.isDouble())
            writeDouble(model, attr, v.toDouble());
        else if (v.isBool())
            writeInteger(model, attr, v.toBool() ? 1 : 0);
        else
            return false;
        return true;
    }
    switch (attr.kind) {
    case PropertyKind::String:
        if (!v.isString())
            return false;
        put(model, attr, v.toString());
        return true;
    case PropertyKind::Url:
        if (v.isUrl())
            put(model, attr, v.toUrl());
        else if (v.isString())
            put(model, attr, QUrl(v.toString()));
        else
            return false;
        return true;
    case PropertyKind::DateTime: {
        if (!v.isDateTime())
            return false;
        const QDateTime date = v.toDateTime();
        if (!date.isValid())
            return false;
        put(model, attr, date);
        return true;
    }
    case PropertyKind::Model:
        if (v.isNull()) {
            clearProperty(model, attr);
            return true;
        }
        if (!v.isMap())
            return false;
        attr.modelClass->writeModel(model, attr, decodeModel(v.toMap(), *attr.modelClass));
        return true;
    case PropertyKind::ModelList: {
        if (!v.isArray())
            return false;
        ATCModelList list;
        const QCborArray array = v.toArray();
        for (const QCborValue &element : array) {
            if (element.isMap())
                list.append(decodeModel(element.toMap(), *attr.modelClass));
        }
        attr.modelClass->writeList(model, attr, list);
        return true;
    }
    case PropertyKind::JsonValue:
        put(model, attr, v.toJsonValue());
        return true;
    case PropertyKind::JsonArray:
        if (!v.isArray())
            return false;
        put(model, attr, v.toArray().toJsonArray());
        return true;
    case PropertyKind::JsonObject:
        if (!v.isMap())
            return false;
        put(model, attr, v.toMap().toJsonObject());
        return true;
    case PropertyKind::Variant:
        put(model, attr, v.toVariant());
        return true;
    case PropertyKind::VariantList:
        if (!v.isArray())
            return false;
        put(model, attr, v.toArray().toVariantList());
        return true;
    case PropertyKind::VariantMap:
        if (!v.isMap())
            return false;
        put(model, attr, v.toMap().toVariantMap());
        return true;
    default:
        return false;
    }
}

} // namespace

void ATCModel::encodeWithCoder(QCborMap &coder) const
{
    for (const PropertyAttr &attr : codableProperties().properties) {
        QCborValue v = encodeValue(*this, attr);
        if (!v.isUndefined())
            coder.insert(attr.name, std::move(v));
    }
}

void ATCModel::setWithCoder(const QCborMap &coder)
{
    for (const PropertyAttr &attr : codableProperties().properties) {
        const QCborValue v = coder.value(attr.name);
        if (v.isUndefined())
            continue;
        if (!decodeValue(this, attr, v))
            decodeErrorKey(attr.name, attr.property.metaType(), v);
    }
}

QByteArray ATCModel::archiverToData() const
{
    QCborMap root;
    root.insert(kArchiver, kArchiverName);
    root.insert(kVersion, kFormatVersion);
    root.insert(kTop, encodeModel(*this));
    return root.toCborValue().toCbor();
}

bool ATCModel::writeToFile(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = archiverToData();
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return SaveFile::commit(file);
}

ATCModelPtr ATCModel::unarchive(const QByteArray &data, const ModelClass &expected)
{
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError || !root.isMap())
        return {};
    const QCborMap map = root.toMap();
    // Checked as an integer first: QCborValue::toInteger() of a huge double is undefined.
    const QCborValue version = map.value(kVersion);
    if (map.value(kArchiver).toString() != kArchiverName || !version.isInteger()
        || version.toInteger() != kFormatVersion)
        return {};
    const QCborValue top = map.value(kTop);
    if (!top.isMap())
        return {};
    const QCborMap topMap = top.toMap();
    // The top object must be of a registered class that is the one asked for or a subclass.
    const ModelClass *cls = modelClassNamed(topMap.value(kClass).toString());
    if (!cls || !cls->inherits(expected))
        return {};
    return decodeModel(topMap, *cls);
}

namespace {

bool looksLikeArchive(const QByteArray &data)
{
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(data, &error);
    return error.error == QCborError::NoError && root.isMap() && root.toMap().contains(kArchiver);
}

} // namespace

ATCModelPtr ATCModel::unarchiveFile(const QString &path, const ModelClass &expected)
{
    const std::optional<QByteArray> data = RegularFile::read(path, kMaxFileBytes);
    return data ? unarchive(*data, expected) : ATCModelPtr();
}

ATCModel::FileContents ATCModel::objectWithContentsOfFile(const QString &path)
{
    std::optional<QByteArray> data = RegularFile::read(path, kMaxFileBytes);
    if (!data)
        return std::monostate {};
    if (looksLikeArchive(*data)) {
        // Any registered model class; an archive that names none reads as nothing.
        if (ATCModelPtr model = unarchive(*data, registerModel<ATCModel>()))
            return model;
        return std::monostate {};
    }
    if (QVariant list = PropertyList::fromXml(*data); list.isValid())
        return list;
    return std::move(*data);
}
