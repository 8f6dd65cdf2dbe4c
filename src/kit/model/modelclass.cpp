/*
 * Keeps a process-wide registry of model classes, found by meta-object, name, pointer metatype or
 * list metatype under one read-write lock. Each class's ModelTable is built on first use through
 * codableProperties(), with double-checked locking. buildTable merges the properties each class in
 * the chain declares, from the root down. It drops ignored names, marks secret ones, and fills a
 * PropertyIndex. PropertyIndex is an open-addressing FNV-1a table that matches a Latin-1, UTF-8 or
 * UTF-16 key against ASCII property names without building a QString.
 */
#include "kit/model/modelclass.h"

#include "kit/model/atcmodel.h"
#include "kit/model/modelconvert.h"
#include "kit/model/sxmodel.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QReadWriteLock>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace zt::model {

namespace {

// All four maps point at the same entries; byName also gives registeredModelClasses its list.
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
    // A function-local static is created on its first call, so it exists whenever a registration
    // running during static initialisation reaches it.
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

// Plain metatypes map to fixed kinds. Any other metatype counts only if it is a registered model's
// pointer or list type. In that case *modelClass is set. Otherwise nullopt leaves the property
// out.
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
    // The walk stops before QObject, so QObject's own properties are left out. For C derived from
    // B derived from A, the chain is A, B, C.
    for (const QMetaObject *mo = cls.metaObject; mo && mo != &QObject::staticMetaObject;
         mo = mo->superClass())
        chain.prepend(mo);

    const ATCModelPtr prototype = cls.create();
    const QStringList ignored = prototype->ignoreCodingProperty();
    const QStringList secret = prototype->secretCodingProperty();
    for (const QMetaObject *mo : std::as_const(chain)) {
        for (PropertyAttr &attr : codablePropertiesOf(mo)) {
            // The first name met, the root-most declaration, wins; later duplicates and ignored
            // names are skipped.
            if (table->indexByName.contains(attr.name) || ignored.contains(attr.name))
                continue;
            attr.secret = secret.contains(attr.name);
            table->hasUrl = table->hasUrl || attr.kind == PropertyKind::Url;
            table->hasDate = table->hasDate || attr.kind == PropertyKind::DateTime;
            // The position is taken before append, so it equals the new entry's index in
            // properties.
            table->indexByName.insert(attr.name, table->properties.size());
            table->properties.append(std::move(attr));
        }
    }
    // The index is built after every property is in place, so its slot positions match the final
    // list.
    table->index.build(table->properties);
    if (const auto *sx = qobject_cast<const SXModel *>(prototype.data())) {
        table->jsonCoercions = true;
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
    // This relies on the enum order: Bool through Float come first, so Bool counts as a number and
    // String does not.
    return kind <= PropertyKind::Float;
}

QString PropertyAttr::debugDescription() const
{
    const QString type = QString::fromLatin1(property.typeName());
    if (modelClass)
        return QStringLiteral("<attr:%1<%2>>").arg(type, modelClass->name());
    return QStringLiteral("<attr:%1>").arg(type);
}

namespace {

// FNV-1a over the characters of a key; a character outside ASCII, which no property name
// holds, makes the key unknown.
template<class Char> std::optional<quint32> keyHash(const Char *chars, qsizetype size)
{
    // These are the 32-bit FNV offset basis and FNV prime.
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < size; ++i) {
        // Widening through the unsigned type gives a Latin-1 or UTF-8 byte of 0x80 or more a value
        // above 0x7f instead of a negative one. An ASCII key therefore hashes the same in all
        // three encodings.
        const auto c = quint32(std::make_unsigned_t<Char>(chars[i]));
        if (c > 0x7f)
            return std::nullopt;
        h = (h ^ c) * 16777619u;
    }
    return h;
}

template<class Char> bool sameName(const Char *chars, qsizetype size, const QByteArray &name)
{
    // Only ASCII keys reach this point, so code-unit counts equal character counts in every
    // encoding.
    if (size != name.size())
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        if (quint32(std::make_unsigned_t<Char>(chars[i])) != quint32(uchar(name[i])))
            return false;
    }
    return true;
}

} // namespace

void PropertyIndex::build(const QList<PropertyAttr> &properties)
{
    // The size is the smallest power of two that is at least 8 and at least twice the count, so at
    // most half the slots fill. For example, 3 properties give 8 slots and 5 give 16.
    qsizetype size = 8;
    while (size < properties.size() * 2)
        size *= 2;
    m_slots.fill(-1, size);
    // With a power-of-two size, hash & mask equals hash modulo size.
    m_mask = quint32(size - 1);
    for (qsizetype i = 0; i < properties.size(); ++i) {
        const QByteArray &name = properties.at(i).latin1Name;
        const auto hash = keyHash(name.constData(), name.size());
        if (!hash)
            continue; // never matches a key
        quint32 slot = *hash & m_mask;
        // Linear probing: the next free slot is taken, wrapping at the end.
        while (m_slots.at(slot) >= 0)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = qint32(i);
    }
}

qsizetype PropertyIndex::indexOf(QAnyStringView key, const QList<PropertyAttr> &properties) const
{
    // An index never built has no slots; answering -1 here avoids probing an empty list.
    if (m_slots.isEmpty())
        return -1;
    // visit hands over a QLatin1StringView, QUtf8StringView or QStringView; only the last gives
    // its characters through utf16().
    return key.visit([&](auto view) -> qsizetype {
        const auto *chars = [&] {
            if constexpr (std::is_same_v<decltype(view), QStringView>)
                return view.utf16();
            else
                return view.data();
        }();
        const qsizetype size = view.size();
        const auto hash = keyHash(chars, size);
        if (!hash)
            return -1;
        for (quint32 slot = *hash & m_mask;; slot = (slot + 1) & m_mask) {
            const qint32 i = m_slots.at(slot);
            // An empty slot ends the probe chain. The table is at most half full, so the loop
            // always reaches one when the name is absent.
            if (i < 0)
                return -1;
            if (sameName(chars, size, properties.at(i).latin1Name))
                return i;
        }
    });
}

// The acquire load pairs with the release store, so a reader that sees the pointer also sees the
// finished table. The second check under the mutex stops two threads from both building it.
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
    // Starting at propertyOffset skips inherited properties; buildTable takes those from each
    // ancestor's own call.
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
        attr.staticMetacall = metaObject->d.static_metacall;
        attr.localIndex = i - metaObject->propertyOffset();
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
    // An unregistered meta-object gives null.
    return r.byMetaObject.value(metaObject);
}

QList<const ModelClass *> registeredModelClasses()
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    QList<const ModelClass *> out;
    for (auto it = r.byName.cbegin(); it != r.byName.cend(); ++it)
        out.append(it.value());
    // Sorting by name makes the order independent of the hash's iteration order.
    std::sort(out.begin(), out.end(),
        [](const ModelClass *a, const ModelClass *b) { return a->name() < b->name(); });
    return out;
}

const ModelClass *modelClassNamed(QStringView className)
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    // byName is keyed by QString, so the view is copied for the lookup.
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

// The registry takes ownership of cls. If its meta-object is already registered, the new entry is
// deleted and the existing one returned, so each class keeps one entry.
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
