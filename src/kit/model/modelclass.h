#pragma once

#include <QAnyStringView>
#include <QJsonObject>
#include <QList>
#include <QMetaProperty>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <atomic>
#include <type_traits>

class ATCModel;
using ATCModelPtr = QSharedPointer<ATCModel>;
using ATCModelList = QList<ATCModelPtr>;

namespace zt::model {

struct ModelClass;

// What a codable property holds; decides how JSON, archives and keyed access convert into it.
enum class PropertyKind : quint8 {
    Bool,
    Int,
    UInt,
    LongLong,
    ULongLong,
    Double,
    Float,
    String,
    Url,
    DateTime,
    Model, // QSharedPointer<T>, T a registered model class
    ModelList, // QList<QSharedPointer<T>>
    JsonValue, // any JSON value, kept as it came
    JsonArray,
    JsonObject,
    Variant, // any value
    VariantList,
    VariantMap,
};

bool isNumberKind(PropertyKind kind);

// One codable property of a model class: its name, kind and how to reach it.
struct PropertyAttr
{
    QString name;
    QByteArray latin1Name; // for lookups in JSON objects without building a QString
    QMetaProperty property;
    int index = -1; // absolute property index, for direct reads and writes
    // The declaring class's own property switch and the index within that class: a read or
    // write goes straight to the member instead of down the class chain's qt_metacall.
    QMetaObject::Data::StaticMetacallFunction staticMetacall = nullptr;
    int localIndex = -1;
    PropertyKind kind = PropertyKind::Variant;
    // The model class of a Model property, or of the elements of a ModelList property.
    const ModelClass *modelClass = nullptr;
    bool secret = false; // masked in description texts

    QString debugDescription() const;
};

// Finds a property by name in any of the encodings a JSON key comes in (Latin-1, UTF-8,
// UTF-16), without making a QString: an open-addressing table over the ASCII property names.
class PropertyIndex
{
public:
    void build(const QList<PropertyAttr> &properties);
    // The position in `properties` of the property named `key`, or -1.
    qsizetype indexOf(QAnyStringView key, const QList<PropertyAttr> &properties) const;

private:
    QList<qint32> m_slots; // positions in `properties`, -1 for an empty slot
    quint32 m_mask = 0;
};

// The merged codable list of one class, computed once and kept for the process.
struct ModelTable
{
    QList<PropertyAttr> properties;
    QHash<QString, qsizetype> indexByName;
    PropertyIndex index;
    bool hasUrl = false;
    bool hasDate = false;
    bool jsonCoercions = false; // an SXModel class, whose fill converts JSON values
    // Date parsing of SXModel classes: the class's pattern translated to Qt and its zone.
    QString qtDateFormat;
    QTimeZone dateTimeZone;

    const PropertyAttr *find(QAnyStringView name) const
    {
        const qsizetype i = index.indexOf(name, properties);
        return i < 0 ? nullptr : &properties.at(i);
    }
};

// A registered model class: how to make one and how to move typed smart pointers in and out of
// its properties without knowing the type at the call site.
struct ModelClass
{
    const QMetaObject *metaObject = nullptr;
    int pointerTypeId = 0; // QSharedPointer<T>
    int listTypeId = 0; // QList<QSharedPointer<T>>
    ATCModelPtr (*create)() = nullptr;
    // Makes a new model, stores it in the object's property `attr` (of this class) and answers
    // it; the property keeps it alive.
    ATCModel *(*createIn)(QObject *object, const PropertyAttr &attr) = nullptr;
    void (*writeModel)(QObject *object, const PropertyAttr &attr, const ATCModelPtr &value)
        = nullptr;
    ATCModelPtr (*readModel)(QObject *object, int propertyIndex) = nullptr;
    void (*writeList)(QObject *object, const PropertyAttr &attr, const ATCModelList &value)
        = nullptr;
    ATCModelList (*readList)(QObject *object, int propertyIndex) = nullptr;
    QVariant (*pointerToVariant)(const ATCModelPtr &value) = nullptr;
    ATCModelPtr (*pointerFromVariant)(const QVariant &value) = nullptr;
    QVariant (*listToVariant)(const ATCModelList &value) = nullptr;
    ATCModelList (*listFromVariant)(const QVariant &value) = nullptr;
    bool observesDidSet = false; // the class (or an ancestor below ATCModel) overrides didSet()

    mutable std::atomic<const ModelTable *> table = nullptr;

    QString name() const { return QString::fromLatin1(metaObject->className()); }
    bool inherits(const ModelClass &other) const { return metaObject->inherits(other.metaObject); }
    const ModelTable &codableProperties() const; // merged list, built on first use
};

// Registry lookups. Only registered classes are ever instantiated by archive decoding.
const ModelClass *modelClassFor(const QMetaObject *metaObject);
const ModelClass *modelClassNamed(QStringView className);
const ModelClass *modelClassForPointerType(int metaTypeId);
const ModelClass *modelClassForListType(int metaTypeId);

// The class-level list: the properties `metaObject` itself declares (not inherited ones).
QList<PropertyAttr> codablePropertiesOf(const QMetaObject *metaObject);

namespace detail {
const ModelClass *addModelClass(ModelClass *cls);

// Reads and writes of a codable property through its declaring class's property switch.
inline void writeProperty(QObject *object, const PropertyAttr &attr, void *value)
{
    int status = -1;
    int flags = 0;
    void *argv[] = {value, nullptr, &status, &flags};
    attr.staticMetacall(object, QMetaObject::WriteProperty, attr.localIndex, argv);
}

inline void readProperty(QObject *object, const PropertyAttr &attr, void *value)
{
    void *argv[] = {value, nullptr};
    attr.staticMetacall(object, QMetaObject::ReadProperty, attr.localIndex, argv);
}

inline void writeProperty(QObject *object, int index, void *value)
{
    int status = -1;
    int flags = 0;
    void *argv[] = {value, nullptr, &status, &flags};
    QMetaObject::metacall(object, QMetaObject::WriteProperty, index, argv);
}

inline void readProperty(QObject *object, int index, void *value)
{
    void *argv[] = {value, nullptr};
    QMetaObject::metacall(object, QMetaObject::ReadProperty, index, argv);
}

template<class T> ModelClass *makeModelClass()
{
    auto *c = new ModelClass;
    c->metaObject = &T::staticMetaObject;
    c->pointerTypeId = QMetaType::fromType<QSharedPointer<T>>().id();
    c->listTypeId = QMetaType::fromType<QList<QSharedPointer<T>>>().id();
    // An override anywhere below the root changes the member pointer's class.
    c->observesDidSet = !std::is_same_v<decltype(&T::didSet), decltype(&T::ATCModel::didSet)>;
    c->create = []() -> ATCModelPtr { return QSharedPointer<T>::create(); }; // one allocation
    c->createIn = [](QObject *o, const PropertyAttr &attr) -> ATCModel * {
        QSharedPointer<T> model = QSharedPointer<T>::create();
        writeProperty(o, attr, &model);
        return model.data();
    };
    c->writeModel = [](QObject *o, const PropertyAttr &attr, const ATCModelPtr &v) {
        QSharedPointer<T> typed = v.template staticCast<T>();
        writeProperty(o, attr, &typed);
    };
    c->readModel = [](QObject *o, int i) -> ATCModelPtr {
        QSharedPointer<T> typed;
        readProperty(o, i, &typed);
        return typed;
    };
    c->writeList = [](QObject *o, const PropertyAttr &attr, const ATCModelList &v) {
        QList<QSharedPointer<T>> typed;
        typed.reserve(v.size());
        for (const auto &m : v)
            typed.append(m.template staticCast<T>());
        writeProperty(o, attr, &typed);
    };
    c->readList = [](QObject *o, int i) -> ATCModelList {
        QList<QSharedPointer<T>> typed;
        readProperty(o, i, &typed);
        ATCModelList out;
        out.reserve(typed.size());
        for (const auto &m : typed)
            out.append(m);
        return out;
    };
    c->pointerToVariant
        = [](const ATCModelPtr &v) { return QVariant::fromValue(v.template staticCast<T>()); };
    c->pointerFromVariant
        = [](const QVariant &v) -> ATCModelPtr { return v.value<QSharedPointer<T>>(); };
    c->listToVariant = [](const ATCModelList &v) {
        QList<QSharedPointer<T>> typed;
        for (const auto &m : v)
            typed.append(m.template staticCast<T>());
        return QVariant::fromValue(typed);
    };
    c->listFromVariant = [](const QVariant &v) -> ATCModelList {
        ATCModelList out;
        for (const auto &m : v.value<QList<QSharedPointer<T>>>())
            out.append(m);
        return out;
    };
    return c;
}
} // namespace detail

// Registers T once (idempotent, thread-safe) and answers its entry.
template<class T> const ModelClass &registerModel()
{
    static const ModelClass *cls = detail::addModelClass(detail::makeModelClass<T>());
    return *cls;
}

} // namespace zt::model

// Put after every model class, in its header: registers the class, its smart-pointer and list
// metatypes and its factory before main(), in every program that can see the class. The
// registration code itself is compiled once, where ZT_DEFINE_MODEL names the class, instead of in
// every file that sees the header.
#define ZT_REGISTER_MODEL(Class)                                                                   \
    extern template const ::zt::model::ModelClass & ::zt::model::registerModel<Class>();           \
    namespace {                                                                                    \
    [[maybe_unused]] const ::zt::model::ModelClass &zt_registered_model_##Class                    \
        = ::zt::model::registerModel<Class>();                                                     \
    }

// In one .cpp file of every program, per class registered with ZT_REGISTER_MODEL (the library
// file of the class's header, for the app's models).
#define ZT_DEFINE_MODEL(Class)                                                                     \
    template const ::zt::model::ModelClass & ::zt::model::registerModel<Class>();
