#include "kit/model/sxmodel.h"

#include "kit/categories/stringurl.h"
#include "kit/model/jsonentries.h"
#include "kit/model/modelconvert.h"

#include <QUrl>

using namespace zt::model;

namespace {

template<class T> void put(QObject *object, const PropertyAttr &attr, T value)
{
    detail::writeProperty(object, attr, &value);
}

// A nested model: made by its own class, stored in the property and then filled in place,
// with that class's hooks.
void fillNested(SXModel *owner, const PropertyAttr &attr, const QJsonObject &json)
{
    auto *nested = static_cast<SXModel *>(attr.modelClass->createIn(owner, attr));
    SXModel::fillProperties(*attr.modelClass, nested, json);
    nested->afterFill(json);
}

// The kit's conversion of entry `i` of a JSON object into one property of `model` (of the class
// whose table is `table`). Each property is handled on its own; a value that fits no rule
// leaves the property as it was.
void convertInto(SXModel *model, const PropertyAttr &attr, QJsonValueConstRef v,
    JsonEntries &entries, qsizetype i, const ModelTable &table)
{
    const QJsonValue::Type type = v.type();
    switch (attr.kind) {
    case PropertyKind::Model:
        // Anything that is not an object (null too) leaves it empty.
        if (!attr.modelClass->metaObject->inherits(&SXModel::staticMetaObject))
            return;
        if (type == QJsonValue::Object)
            fillNested(model, attr, v.toObject());
        else
            attr.modelClass->writeModel(model, attr, {});
        return;
    case PropertyKind::ModelList: {
        if (type != QJsonValue::Array
            || !attr.modelClass->metaObject->inherits(&SXModel::staticMetaObject))
            return;
        const QJsonArray array = v.toArray();
        ATCModelList list;
        list.reserve(array.size());
        for (const QJsonValueConstRef element : array) {
            if (element.type() != QJsonValue::Object)
                continue;
            if (ATCModelPtr m = SXModel::fillObject(*attr.modelClass, element.toObject(), {}))
                list.append(std::move(m));
        }
        attr.modelClass->writeList(model, attr, list);
        return;
    }
    case PropertyKind::Url:
        if (type == QJsonValue::String) {
            // Set even when the encoded text makes no URL (then empty).
            QUrl url(urlEncodedString(v.toString()), QUrl::StrictMode);
            put(model, attr, url.isValid() ? url : QUrl());
        }
        return;
    case PropertyKind::DateTime:
        if (type == QJsonValue::String) {
            const QDateTime date = parseDate(v.toString(), table.qtDateFormat, table.dateTimeZone);
            if (date.isValid())
                put(model, attr, date);
        }
        return;
    case PropertyKind::String:
        if (type == QJsonValue::Double || type == QJsonValue::Bool)
            put(model, attr, numberText(v));
        else if (type == QJsonValue::String)
            put(model, attr, v.toString());
        return;
    default:
        if (isNumberKind(attr.kind) && type == QJsonValue::String) {
            // Read where the JSON keeps the text: number texts are short and ASCII.
            const QAnyStringView text = entries.text(i);
            if (const auto n = parseInteger(text))
                writeInteger(model, attr, *n);
            else if (const auto d = parseDecimal(text))
                writeDouble(model, attr, *d);
            return;
        }
        writeJsonStrict(model, attr, v);
        return;
    }
}

} // namespace

SXModel::SXModel() = default;
SXModel::~SXModel() = default;

QString SXModel::dateFormat() const
{
    return QStringLiteral("yyyy-MM-dd'T'HH:mm:sszzz");
}

QTimeZone SXModel::dateFormatTimeZone() const
{
    return QTimeZone::systemTimeZone();
}

void SXModel::afterFill(const QJsonObject &)
{ }

void SXModel::didConvert(const QJsonObject &, const ModelTable &)
{ }

ATCModelPtr SXModel::fillObject(
    const ModelClass &cls, const QJsonValue &json, const AnyAfterFill &after)
{
    if (!json.isObject()) {
        if (after)
            after({}, {});
        return {};
    }
    return fillObject(cls, json.toObject(), after);
}

ATCModelPtr SXModel::fillObject(
    const ModelClass &cls, const QJsonObject &object, const AnyAfterFill &after)
{
    ATCModelPtr model = cls.create();
    if (!cls.codableProperties().jsonCoercions) {
        // A plain ATCModel class takes only values of its properties' types.
        model->initWithDictionary(object);
        return after ? after(model, object) : model;
    }
    auto *sx = static_cast<SXModel *>(model.data());
    fillProperties(cls, sx, object);
    if (!after) {
        sx->afterFill(object);
        return model;
    }
    model = after(model, object);
    if (auto *result = qobject_cast<SXModel *>(model.data()))
        result->afterFill(object);
    return model;
}

void SXModel::fillProperties(const ModelClass &cls, SXModel *model, const QJsonObject &object)
{
    const ModelTable &table = cls.codableProperties();
    // One walk over the object's entries, each key looked up where the JSON keeps it; each
    // property is handled on its own, so the order does not matter.
    JsonEntries entries(object);
    qsizetype i = 0;
    for (auto it = object.constBegin(), end = object.constEnd(); it != end; ++it, ++i) {
        if (const PropertyAttr *attr = table.find(entries.key(i)))
            convertInto(model, *attr, it.value(), entries, i, table);
    }
    model->didConvert(object, table);
    model->tellDidSet(object);
}

QDateTime SXModel::strToDate(const ModelClass &cls, const QJsonValue &text)
{
    if (!text.isString())
        return {};
    const ModelTable &table = cls.codableProperties();
    return parseDate(text.toString(), table.qtDateFormat, table.dateTimeZone);
}

ZT_DEFINE_MODEL(SXModel)
