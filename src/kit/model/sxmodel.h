#pragma once

#include "kit/model/atcmodel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QTimeZone>

#include <functional>
#include <type_traits>

// Base of every model built from a server reply: JSON keys equal property names. Adds to
// ATCModel the coercions JSON needs: nested models, arrays of models, URLs and dates from texts,
// numbers from texts and texts from numbers.
//
//   auto course = SXModel::fillObj<QDCourse>(reply["course"]);
//   auto chapters = SXModel::fillObjs<QDChapter>(reply["list"]);
//
// The class asked for is the class instantiated, so its hooks (afterFill, dateFormat, ...) apply.
class SXModel : public ATCModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXModel)
public:
    Q_INVOKABLE SXModel();
    ~SXModel() override;

    // Called with the new model and its JSON object; answers the model the fill keeps: the same
    // one, another, or null to drop it. Called once with (null, {}) when the JSON is no object.
    template<class T>
    using AfterFill
        = std::function<QSharedPointer<T>(const QSharedPointer<T> &, const QJsonObject &)>;

    // A new T filled from a JSON object, or null for anything that is no object.
    template<class T>
    static QSharedPointer<T> fillObj(const QJsonValue &json, const AfterFill<T> &after = {})
    {
        if (!json.isObject()) {
            if (after)
                after({}, {});
            return {};
        }
        return fillFrom<T>(json.toObject(), after);
    }

    // One T per JSON object of the array, in order; other elements and dropped fills are left
    // out. Empty for anything that is no array.
    template<class T>
    static QList<QSharedPointer<T>> fillObjs(const QJsonValue &json, const AfterFill<T> &each = {})
    {
        QList<QSharedPointer<T>> out;
        if (!json.isArray())
            return out;
        const QJsonArray array = json.toArray();
        out.reserve(array.size());
        for (const QJsonValueConstRef element : array) {
            if (element.type() != QJsonValue::Object)
                continue;
            if (auto model = fillFrom<T>(element.toObject(), each))
                out.append(std::move(model));
        }
        return out;
    }

    // The type-erased fill behind nested models and model arrays; the second form fills from
    // an object the caller already has.
    using AnyAfterFill = std::function<ATCModelPtr(const ATCModelPtr &, const QJsonObject &)>;
    static ATCModelPtr fillObject(
        const zt::model::ModelClass &cls, const QJsonValue &json, const AnyAfterFill &after);
    static ATCModelPtr fillObject(
        const zt::model::ModelClass &cls, const QJsonObject &object, const AnyAfterFill &after);

    // The steps of a fill between making the model and calling its afterFill: the kit's
    // conversions of every property, then didConvert. `model` is a new object of `cls`.
    static void fillProperties(
        const zt::model::ModelClass &cls, SXModel *model, const QJsonObject &object);

    // The date that T's format and time zone give for the text, or an invalid QDateTime.
    template<class T> static QDateTime strToDate(const QJsonValue &text)
    {
        return strToDate(zt::model::registerModel<T>(), text);
    }
    static QDateTime strToDate(const zt::model::ModelClass &cls, const QJsonValue &text);

    // --- Class hooks (answered by a default-constructed instance, once per class) ---
    // A Unicode (ICU) date pattern as the server's texts use it; "zzz" is a zone here.
    virtual QString dateFormat() const;
    virtual QTimeZone dateFormatTimeZone() const;

    // Called after each successful fill with the JSON object (derive fields here). Must give
    // the same result when called again.
    virtual void afterFill(const QJsonObject &json);

protected:
    // The fill of one JSON object into a new T: typed from end to end for SXModel classes (no
    // smart-pointer casts on the way), through the type-erased fill for plain ATCModel classes.
    template<class T>
    static QSharedPointer<T> fillFrom(const QJsonObject &object, const AfterFill<T> &after)
    {
        const auto &cls = zt::model::registerModel<T>();
        if constexpr (std::is_base_of_v<SXModel, T>) {
            auto model = QSharedPointer<T>::create();
            fillProperties(cls, model.data(), object);
            if (!after) {
                static_cast<SXModel *>(model.data())->afterFill(object);
                return model;
            }
            QSharedPointer<T> kept = after(model, object);
            if (kept)
                static_cast<SXModel *>(kept.data())->afterFill(object);
            return kept;
        } else {
            if (!after)
                return fillObject(cls, object, {}).template staticCast<T>();
            return fillObject(cls, object,
                [&after](const ATCModelPtr &m, const QJsonObject &o) -> ATCModelPtr {
                    return after(m.template staticCast<T>(), o);
                })
                .template objectCast<T>();
        }
    }

    // Runs after the kit's conversions and before the after-block and afterFill; server model
    // bases add their own rules here.
    virtual void didConvert(const QJsonObject &json, const zt::model::ModelTable &table);
};

ZT_REGISTER_MODEL(SXModel)
