#pragma once

// Helpers shared by the model family tests: fixtures, archive round trips and a deep comparison
// of every codable property (nested models and model lists included).

#include "kit/model/atcmodel.h"
#include "kit/model/sxmodel.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtTest>

namespace modeltest {

// One named payload of a fixture file in tests/api/model/fixtures.
inline QJsonObject fixture(const char *file, const QString &name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("fixtures/") + QLatin1String(file));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", file);
    return QJsonDocument::fromJson(f.readAll()).object().value(name).toObject();
}

// The first property where `a` and `b` differ ("chapters[1].title: x != y"), or an empty text.
inline QString difference(const ATCModel *a, const ATCModel *b, const QString &where = {})
{
    if (!a || !b)
        return (a == b) ? QString() : where + QStringLiteral(": one side is null");
    if (a->metaObject() != b->metaObject())
        return where + QStringLiteral(": class differs");
    using zt::model::PropertyKind;
    for (const auto &attr : a->codableProperties().properties) {
        const QString at = where.isEmpty() ? attr.name : where + u'.' + attr.name;
        auto *oa = const_cast<ATCModel *>(a);
        auto *ob = const_cast<ATCModel *>(b);
        if (attr.kind == PropertyKind::Model) {
            const QString d = difference(attr.modelClass->readModel(oa, attr.index).data(),
                attr.modelClass->readModel(ob, attr.index).data(), at);
            if (!d.isEmpty())
                return d;
        } else if (attr.kind == PropertyKind::ModelList) {
            const auto la = attr.modelClass->readList(oa, attr.index);
            const auto lb = attr.modelClass->readList(ob, attr.index);
            if (la.size() != lb.size())
                return at + QStringLiteral(": %1 != %2 elements").arg(la.size()).arg(lb.size());
            for (qsizetype i = 0; i < la.size(); ++i) {
                const QString d
                    = difference(la[i].data(), lb[i].data(), at + QStringLiteral("[%1]").arg(i));
                if (!d.isEmpty())
                    return d;
            }
        } else {
            const QVariant va = a->value(attr.name);
            const QVariant vb = b->value(attr.name);
            if (va != vb) {
                return at + QStringLiteral(": ") + QDebug::toString(va) + QStringLiteral(" != ")
                    + QDebug::toString(vb);
            }
        }
    }
    return {};
}

// Fill -> archive -> restore; the restored object differs from the filled one in nothing.
template<class T> QSharedPointer<T> roundTrip(const QSharedPointer<T> &model)
{
    return ATCModel::unArchiverWithData<T>(model->archiverToData());
}

// Payloads that must give a clean result (no model, or a model with defaults) and no crash.
inline QList<std::pair<const char *, QJsonValue>> malformedPayloads()
{
    return {
        {"undefined", QJsonValue(QJsonValue::Undefined)},
        {"null", QJsonValue(QJsonValue::Null)},
        {"array", QJsonArray {1, u"x"_qs}},
        {"text", QJsonValue(u"{\"id\":1}"_qs)},
        {"number", QJsonValue(42)},
    };
}

} // namespace modeltest
