#include "kit/model/modelclass.h"

#include "kit/model/atcmodel.h"
#include "kit/model/modelconvert.h"
#include "kit/model/sxmodel.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QReadWriteLock>

namespace zt::model {

namespace {

struct Registry
{
    QReadWriteLock lock;
    QHash<const QMetaObject *, const ModelClass *> byMetaObject;
    QHash<QString, const ModelClass *> byName;
    QHash<int, const ModelClass *> byPointerType;
    QHash<int, const ModelClass *> byListType;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Tables are built under one lock; building one creates a prototype instance, whose constructor
// may register further classes, hence recursive.
QRecursiveMutex &tableMutex()
{
    static QRecursiveMutex m;
    return m;
}

std::optional<PropertyKind> kindOf(QMetaType type, const ModelClass **modelClass)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return PropertyKind::Bool;
    case QMetaType::Int:
        return PropertyKind::Int;
    case QMetaType::UInt:
        return PropertyKind::UInt;
    case QMetaType::LongLong:
        return PropertyKind::LongLong;
    case QMetaType::ULongLong:
        return PropertyKind::ULongLong;
    case QMetaType::Double:
        return PropertyKind::Double;
    case QMetaType::Float:
        return PropertyKind::Float;
    case QMetaType::QString:
        return PropertyKind::String;
    case QMetaType::QUrl:
        return PropertyKind::Url;
    case QMetaType::QDateTime:
        return PropertyKind::DateTime;
    case QMetaType::QJsonValue:
        return PropertyKind::JsonValue;
    case QMetaType::QJsonArray:
        return PropertyKind::JsonArray;
    case QMetaType::QJsonObject:
        return PropertyKind::JsonObject;
    case QMetaType::QVariant:
        return PropertyKind::Variant;
    case QMetaType::QVariantList:
        return PropertyKind::VariantList;
    case QMetaType::QVariantMap:
        return PropertyKind::VariantMap;
    default:
        break;
    }
    if (const ModelClass *c = modelClassForPointerType(type.id())) {
        *modelClass = c;
        return PropertyKind::Model;
    }
    if (const ModelClass *c = modelClassForListType(type.id())) {
        *modelClass = c;
        return PropertyKind::ModelList;
    }
    return std::nullopt;
}

ModelTable *buildTable(const ModelClass &cls)
{
    auto *table = new ModelTable;
    // Walk from the root down so an ancestor's declaration of a name is met first and wins.
    QList<const QMetaObject *> chain;
    for (const QMetaObject *mo = cls.metaObject; mo && mo != &QObject::staticMetaObject;
         mo = mo->superClass())
        chain.prepend(mo);

    const ATCModelPtr prototype = cls.create();
    const QStringList ignored = prototype->ignoreCodingProperty();
    const QStringList secret = prototype->secretCodingProperty();
    for (const QMetaObject *mo : std::as_const(chain)) {
        for (PropertyAttr &attr : codablePropertiesOf(mo)) {
            if (table->indexByName.contains(attr.name) || ignored.contains(attr.name))
                continue;
            attr.secret = secret.contains(attr.name);
            table->hasUrl = table->hasUrl || attr.kind == PropertyKind::Url;
            table->hasDate = table->hasDate || attr.kind == PropertyKind::DateTime;
            table->indexByName.insert(attr.name, table->properties.size());
            table->properties.append(std::move(attr));
        }
    }
    if (const auto *sx = qobject_cast<const SXModel *>(prototype.data())) {
        table->qtDateFormat = qtDatePattern(sx->dateFormat());
        // The system zone is kept as "invalid" so parsing stays in cheap local time.
        const QTimeZone zone = sx->dateFormatTimeZone();
        table->dateTimeZone = zone == QTimeZone::systemTimeZone() ? QTimeZone() : zone;
    }
    return table;
}

} // namespace

bool isNumberKind(PropertyKind kind)
{
    return kind <= PropertyKind::Float;
}

QString PropertyAttr::debugDescription() const
{
    const QString type = QString::fromLatin1(property.typeName());
    if (modelClass)
        return QStringLiteral("<attr:%1<%2>>").arg(type, modelClass->name());
    return QStringLiteral("<attr:%1>").arg(type);
}

const PropertyAttr *ModelTable::find(QStringView name) const
{
    const auto it = indexByName.constFind(name.toString());
    return it == indexByName.cend() ? nullptr : &properties.at(*it);
}

const ModelTable &ModelClass::codableProperties() const
{
    if (const ModelTable *t = table.load(std::memory_order_acquire))
        return *t;
    QMutexLocker locker(&tableMutex());
    if (const ModelTable *t = table.load(std::memory_order_relaxed))
        return *t;
    const ModelTable *t = buildTable(*this);
    table.store(t, std::memory_order_release);
    return *t;
}

QList<PropertyAttr> codablePropertiesOf(const QMetaObject *metaObject)
{
    QList<PropertyAttr> out;
    if (!metaObject)
        return out;
    for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        // Computed, read-only properties are not part of what a model stores.
        if (!property.isReadable() || !property.isWritable() || !property.isStored())
            continue;
        const ModelClass *modelClass = nullptr;
        const auto kind = kindOf(property.metaType(), &modelClass);
        if (!kind)
            continue;
        PropertyAttr attr;
        attr.latin1Name = QByteArray(property.name());
        attr.name = QString::fromLatin1(attr.latin1Name);
        attr.property = property;
        attr.index = i;
        attr.kind = *kind;
        attr.modelClass = modelClass;
        out.append(std::move(attr));
    }
    return out;
}

const ModelClass *modelClassFor(const QMetaObject *metaObject)
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    return r.byMetaObject.value(metaObject);
}

const ModelClass *modelClassNamed(QStringView className)
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    return r.byName.value(className.toString());
}

const ModelClass *modelClassForPointerType(int metaTypeId)
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    return r.byPointerType.value(metaTypeId);
}

const ModelClass *modelClassForListType(int metaTypeId)
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    return r.byListType.value(metaTypeId);
}

namespace detail {

const ModelClass *addModelClass(ModelClass *cls)
{
    Registry &r = registry();
    QWriteLocker locker(&r.lock);
    if (const ModelClass *existing = r.byMetaObject.value(cls->metaObject)) {
        delete cls;
        return existing;
    }
    r.byMetaObject.insert(cls->metaObject, cls);
    r.byName.insert(cls->name(), cls);
    r.byPointerType.insert(cls->pointerTypeId, cls);
    r.byListType.insert(cls->listTypeId, cls);
    return cls;
}

} // namespace detail

} // namespace zt::model
