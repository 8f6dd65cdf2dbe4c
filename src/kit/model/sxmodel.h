#pragma once

#include "kit/model/atcmodel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QTimeZone>

#include <functional>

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
        const auto &cls = zt::model::registerModel<T>();
        if (!after)
            return fillObject(cls, json, {}).template staticCast<T>();
        return fillObject(cls, json, anyAfterFill(after)).template objectCast<T>();
    }

    // One T per JSON object of the array, in order; other elements and dropped fills are left
    // out. Empty for anything that is no array.
    template<class T>
    static QList<QSharedPointer<T>> fillObjs(const QJsonValue &json, const AfterFill<T> &each = {})
    {
        QList<QSharedPointer<T>> out;
        if (!json.isArray())
            return out;
        const auto &cls = zt::model::registerModel<T>();
        const AnyAfterFill after = each ? anyAfterFill(each) : AnyAfterFill();
        const QJsonArray array = json.toArray();
        out.reserve(array.size());
        for (const QJsonValueConstRef element : array) {
            if (element.type() != QJsonValue::Object)
                continue;
            const ATCModelPtr model = fillObject(cls, element.toObject(), after);
            // An after-block may answer a model of another class: only a T is kept.
            if (auto typed = each ? model.template objectCast<T>() : model.template staticCast<T>())
                out.append(std::move(typed));
        }
        return out;
    }

    // The type-erased fill behind the templates (also used for nested models); the second form
    // fills from an object the caller already has.
    using AnyAfterFill = std::function<ATCModelPtr(const ATCModelPtr &, const QJsonObject &)>;
    static ATCModelPtr fillObject(
        const zt::model::ModelClass &cls, const QJsonValue &json, const AnyAfterFill &after);
    static ATCModelPtr fillObject(
        const zt::model::ModelClass &cls, const QJsonObject &object, const AnyAfterFill &after);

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
    // A typed after-block as the type-erased fill takes it.
    template<class T> static auto anyAfterFill(const AfterFill<T> &after)
    {
        return [&after](const ATCModelPtr &m, const QJsonObject &o) -> ATCModelPtr {
            return after(m.template staticCast<T>(), o);
        };
    }

    // Runs after the kit's conversions and before the after-block and afterFill; server model
    // bases add their own rules here.
    virtual void didConvert(const QJsonObject &json, const zt::model::ModelTable &table);
};

ZT_REGISTER_MODEL(SXModel)
