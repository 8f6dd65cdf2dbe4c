#include "kit/model/sxmodel.h"

#include "kit/categories/stringurl.h"
#include "kit/model/jsonkeys.h"
#include "kit/model/modelconvert.h"

#include <QUrl>

using namespace zt::model;

namespace {

template<class T> void put(QObject *object, const PropertyAttr &attr, T value)
{
    detail::writeProperty(object, attr, &value);
}

// The kit's conversion of one JSON value into one property of `model` (of the class whose
// table is `table`). Each property is handled on its own; a value that fits no rule leaves the
// property as it was.
void convertInto(
    SXModel *model, const PropertyAttr &attr, QJsonValueConstRef v, const ModelTable &table)
{
    const QJsonValue::Type type = v.type();
    switch (attr.kind) {
    case PropertyKind::Model: {
        // A nested model is filled by its own class, with that class's hooks; anything that is
        // not an object (null too) leaves it empty.
        if (!attr.modelClass->metaObject->inherits(&SXModel::staticMetaObject))
            return;
        attr.modelClass->writeModel(model, attr,
            type == QJsonValue::Object ? SXModel::fillObject(*attr.modelClass, v.toObject(), {})
                                       : ATCModelPtr());
        return;
    }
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
            const QString text = v.toString();
            if (const auto i = parseInteger(text))
                writeInteger(model, attr, *i);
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
    const ModelTable &table = cls.codableProperties();
    if (!table.jsonCoercions) {
        // A plain ATCModel class takes only values of its properties' types.
        model->initWithDictionary(object);
        return after ? after(model, object) : model;
    }
    auto *sx = static_cast<SXModel *>(model.data());
    // One walk over the object's entries, each key looked up where the JSON keeps it; each
    // property is handled on its own, so the order does not matter.
    JsonKeys keys(object);
    qsizetype i = 0;
    for (auto it = object.constBegin(), end = object.constEnd(); it != end; ++it, ++i) {
        if (const PropertyAttr *attr = table.find(keys.at(i)))
            convertInto(sx, *attr, it.value(), table);
    }
    sx->didConvert(object, table);
    if (!after) {
        sx->afterFill(object);
        return model;
    }
    model = after(model, object);
    if (auto *result = qobject_cast<SXModel *>(model.data()))
        result->afterFill(object);
    return model;
}

QDateTime SXModel::strToDate(const ModelClass &cls, const QJsonValue &text)
{
    if (!text.isString())
        return {};
    const ModelTable &table = cls.codableProperties();
    return parseDate(text.toString(), table.qtDateFormat, table.dateTimeZone);
}
