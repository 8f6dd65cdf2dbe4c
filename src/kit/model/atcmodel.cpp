#include "kit/model/atcmodel.h"

#include "kit/model/jsonentries.h"
#include "kit/model/modelconvert.h"
#include "kit/model/modeldebug.h"

using namespace zt::model;

ATCModel::ATCModel() = default;
ATCModel::~ATCModel() = default;

void ATCModel::decodeErrorKey(const QString &, QMetaType, const QCborValue &)
{ }

void ATCModel::didSet(const QString &, const QJsonValue &, const PropertyAttr &)
{ }

void ATCModel::tellDidSet(const QJsonObject &dict)
{
    if (!modelClass().observesDidSet)
        return;
    for (const PropertyAttr &attr : codableProperties().properties)
        didSet(attr.name, dict.value(attr.name), attr);
}

const ModelClass &ATCModel::modelClass() const
{
    if (!m_class) {
        m_class = modelClassFor(metaObject());
        // A class without ZT_REGISTER_MODEL is coded as its nearest registered ancestor.
        for (const QMetaObject *mo = metaObject(); !m_class && mo; mo = mo->superClass())
            m_class = modelClassFor(mo);
        Q_ASSERT(m_class);
    }
    return *m_class;
}

const ModelTable &ATCModel::codableProperties() const
{
    return modelClass().codableProperties();
}

void ATCModel::initWithDictionary(const QJsonObject &dict)
{
    const ModelTable &table = codableProperties();
    JsonEntries entries(dict);
    qsizetype i = 0;
    for (auto it = dict.constBegin(), end = dict.constEnd(); it != end; ++it, ++i) {
        if (const PropertyAttr *attr = table.find(entries.key(i)))
            writeJsonStrict(this, *attr, it.value());
    }
    tellDidSet(dict);
}

QVariantMap ATCModel::dictionaryValue() const
{
    QVariantMap out;
    auto *self = const_cast<ATCModel *>(this);
    for (const PropertyAttr &attr : codablePropertiesOf(*metaObject())) {
        if (!codableProperties().find(attr.name))
            continue;
        out.insert(attr.name, hasValue(self, attr) ? attr.property.read(this) : QVariant());
    }
    return out;
}

QVariantMap ATCModel::dictionaryRepresentation() const
{
    QVariantMap out;
    auto *self = const_cast<ATCModel *>(this);
    for (const PropertyAttr &attr : codableProperties().properties) {
        if (hasValue(self, attr))
            out.insert(attr.name, attr.property.read(this));
    }
    return out;
}

QVariant ATCModel::value(QStringView key) const
{
    if (key.isEmpty())
        return {};
    if (const PropertyAttr *attr = codableProperties().find(key))
        return attr->property.read(this);
    const int index = metaObject()->indexOfProperty(key.toLatin1().constData());
    if (index < 0 || index < ATCModel::staticMetaObject.propertyOffset())
        return {};
    return metaObject()->property(index).read(this);
}

void ATCModel::setValue(QStringView key, const QVariant &v)
{
    if (key.isEmpty())
        return;
    if (const PropertyAttr *attr = codableProperties().find(key)) {
        writeVariant(this, *attr, v);
        return;
    }
    // A property outside the codable list (read-only ones refuse the write by themselves).
    const int index = metaObject()->indexOfProperty(key.toLatin1().constData());
    if (index < 0 || index < ATCModel::staticMetaObject.propertyOffset())
        return;
    const QMetaProperty property = metaObject()->property(index);
    if (v.isValid() && QMetaType::canConvert(v.metaType(), property.metaType()))
        property.write(this, v);
}

ATCModelPtr ATCModel::modelValue(QStringView key) const
{
    const PropertyAttr *attr = codableProperties().find(key);
    if (!attr || attr->kind != PropertyKind::Model)
        return {};
    return attr->modelClass->readModel(const_cast<ATCModel *>(this), attr->index);
}

ATCModelPtr ATCModel::copy() const
{
    const ModelClass &cls = modelClass();
    ATCModelPtr out = cls.create();
    // Every property of the whole chain, values shared (nested models are not copied).
    for (const PropertyAttr &attr : cls.codableProperties().properties)
        attr.property.write(out.data(), attr.property.read(this));
    return out;
}

QString ATCModel::description() const
{
    QVariantMap values = dictionaryRepresentation();
    for (const PropertyAttr &attr : codableProperties().properties) {
        if (attr.secret && values.contains(attr.name))
            values.insert(attr.name, QStringLiteral("<hidden>"));
    }
    return debugText(values);
}

QString ATCModel::debugDescription() const
{
    QString out = QStringLiteral("|-(%1 *)0x%2\n")
                      .arg(QString::fromLatin1(metaObject()->className()))
                      .arg(quintptr(this), 0, 16);
    for (const PropertyAttr &attr : codableProperties().properties) {
        const QString value
            = attr.secret ? QStringLiteral("<hidden>") : debugText(attr.property.read(this));
        out += QStringLiteral("| %1 = %2 ;\n").arg(attr.name, value);
    }
    return out;
}

ZT_DEFINE_MODEL(ATCModel)
