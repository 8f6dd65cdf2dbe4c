#include "kit/model/sxmodel.h"

#include "kit/categories/stringurl.h"
#include "kit/model/modelconvert.h"

#include <QUrl>

using namespace zt::model;

namespace {

template<class T> void put(QObject *object, const PropertyAttr &attr, T value)
{
    detail::writeProperty(object, attr.index, &value);
}

// The kit's conversion of one JSON value into one property of `model` (of the class whose
// table is `table`). Each property is handled on its own; a value that fits no rule leaves the
// property as it was.
void convertInto(
    SXModel *model, const PropertyAttr &attr, const QJsonValue &v, const ModelTable &table)
{
    switch (attr.kind) {
    case PropertyKind::Model: {
        // A nested model is filled by its own class, with that class's hooks; anything that is
        // not an object (null too) leaves it empty.
        if (!attr.modelClass->metaObject->inherits(&SXModel::staticMetaObject))
            return;
        attr.modelClass->writeModel(
            model, attr.index, SXModel::fillObject(*attr.modelClass, v, {}));
        return;
    }
    case PropertyKind::ModelList: {
        if (!v.isArray() || !attr.modelClass->metaObject->inherits(&SXModel::staticMetaObject))
            return;
        const QJsonArray array = v.toArray();
        ATCModelList list;
        list.reserve(array.size());
        for (const QJsonValue &element : array) {
            if (!element.isObject())
                continue;
            if (ATCModelPtr m = SXModel::fillObject(*attr.modelClass, element, {}))
                list.append(std::move(m));
        }
        attr.modelClass->writeList(model, attr.index, list);
        return;
    }
    case PropertyKind::Url:
        if (v.isString()) {
            // Set even when the encoded text makes no URL (then empty).
            QUrl url(urlEncodedString(v.toString()), QUrl::StrictMode);
            put(model, attr, url.isValid() ? url : QUrl());
        }
        return;
    case PropertyKind::DateTime:
        if (v.isString()) {
            const QDateTime date = parseDate(v.toString(), table.qtDateFormat, table.dateTimeZone);
            if (date.isValid())
                put(model, attr, date);
        }
        return;
    case PropertyKind::String:
        if (v.isDouble() || v.isBool())
            put(model, attr, numberText(v));
        else
            writeJsonStrict(model, attr, v);
        return;
    default:
        if (isNumberKind(attr.kind) && v.isString()) {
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
    const QJsonObject object = json.toObject();
    ATCModelPtr model = cls.create();
    auto *sx = qobject_cast<SXModel *>(model.data());
    if (!sx) {
        // A plain ATCModel class takes only values of its properties' types.
        model->initWithDictionary(object);
        return after ? after(model, object) : model;
    }
    const ModelTable &table = cls.codableProperties();
    // One walk over the object's entries is about twice as fast as a key search per property;
    // each property is handled on its own, so the order does not matter.
    for (auto it = object.constBegin(), end = object.constEnd(); it != end; ++it) {
        const auto found = table.indexByName.constFind(it.key());
        if (found != table.indexByName.cend())
            convertInto(sx, table.properties.at(*found), it.value(), table);
    }
    sx->didConvert(object, table);
    if (after)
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
