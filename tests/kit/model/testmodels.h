#pragma once

#include "kit/model/sxmodel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

// Small model classes covering every kind of property the kit converts. Each test program
// includes this header from one file only, which also compiles the classes' registration.
class TChapter : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QDateTime at MEMBER at)
public:
    Q_INVOKABLE TChapter() = default;
    // A format of its own, to show the class asked for decides how dates parse.
    QString dateFormat() const override { return QStringLiteral("yyyy/MM/dd"); }
    void afterFill(const QJsonObject &json) override
    {
        ++afterFillCalls;
        title = json.value(QStringLiteral("name")).toString() + QStringLiteral("!");
    }
    QString id;
    int index = 0;
    QDateTime at;
    QString title; // derived, not a property
    int afterFillCalls = 0;
};
ZT_REGISTER_MODEL(TChapter)
ZT_DEFINE_MODEL(TChapter)

class TCourse : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(uint views MEMBER views)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(quint64 ubig MEMBER ubig)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(double price MEMBER price)
    Q_PROPERTY(float ratio MEMBER ratio)
    Q_PROPERTY(QUrl image MEMBER image)
    Q_PROPERTY(QDateTime created MEMBER created)
    Q_PROPERTY(QSharedPointer<TChapter> first MEMBER first)
    Q_PROPERTY(QList<QSharedPointer<TChapter>> chapters MEMBER chapters)
    Q_PROPERTY(QJsonValue extra MEMBER extra)
    Q_PROPERTY(QJsonArray tags MEMBER tags)
    Q_PROPERTY(QJsonObject meta MEMBER meta)
    Q_PROPERTY(QVariant anything MEMBER anything)
    Q_PROPERTY(QVariantList items MEMBER items)
    Q_PROPERTY(QVariantMap info MEMBER info)
    Q_PROPERTY(QString computed READ computed) // read-only: never codable
    Q_PROPERTY(QObject *owner MEMBER owner) // a pointer: never codable
public:
    Q_INVOKABLE TCourse() = default;
    QString computed() const { return name + code; }

    QString name;
    QString code;
    int level = 0;
    uint views = 0;
    qint64 big = 0;
    quint64 ubig = 0;
    bool open = false;
    double price = 0;
    float ratio = 0;
    QUrl image;
    QDateTime created;
    QSharedPointer<TChapter> first;
    QList<QSharedPointer<TChapter>> chapters;
    QJsonValue extra;
    QJsonArray tags;
    QJsonObject meta;
    QVariant anything;
    QVariantList items;
    QVariantMap info;
    QObject *owner = nullptr;
};
ZT_REGISTER_MODEL(TCourse)
ZT_DEFINE_MODEL(TCourse)

// A subclass adds its own properties and leaves one of its ancestors' out.
class TPaidCourse final : public TCourse
{
    Q_OBJECT
    Q_PROPERTY(QString order_no MEMBER order_no)
    Q_PROPERTY(QString secret MEMBER secret)
public:
    Q_INVOKABLE TPaidCourse() = default;
    QStringList ignoreCodingProperty() const override { return {QStringLiteral("ratio")}; }
    QStringList secretCodingProperty() const override { return {QStringLiteral("secret")}; }
    QString order_no;
    QString secret;
};
ZT_REGISTER_MODEL(TPaidCourse)
ZT_DEFINE_MODEL(TPaidCourse)

// A class with an ICU-style zone in its date format and a zone of its own.
class TZoned final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QDateTime at MEMBER at)
public:
    Q_INVOKABLE TZoned() = default;
    QTimeZone dateFormatTimeZone() const override { return QTimeZone(QByteArrayLiteral("UTC")); }
    QDateTime at;
};
ZT_REGISTER_MODEL(TZoned)
ZT_DEFINE_MODEL(TZoned)

// A plain ATCModel (no JSON coercions).
class TPlain final : public ATCModel
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int level MEMBER level)
public:
    Q_INVOKABLE TPlain() = default;
    void decodeErrorKey(const QString &name, QMetaType, const QCborValue &) override
    {
        decodeErrors.append(name);
    }
    QString name;
    int level = 0;
    QStringList decodeErrors;
};
ZT_REGISTER_MODEL(TPlain)
ZT_DEFINE_MODEL(TPlain)

// Records what the fill tells didSet(): "name=value" in order, "-" for an absent value.
class TWatched final : public ATCModel
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString note MEMBER note)
public:
    Q_INVOKABLE TWatched() = default;
    void didSet(
        const QString &key, const QJsonValue &value, const zt::model::PropertyAttr &attr) override
    {
        told.append((attr.name == key ? key : QStringLiteral("?")) + u'='
            + (value.isUndefined() ? QStringLiteral("-") : value.toVariant().toString()) + u'/'
            + this->value(key).toString());
    }
    QString name;
    int level = 0;
    QString note;
    QStringList told;
};
ZT_REGISTER_MODEL(TWatched)
ZT_DEFINE_MODEL(TWatched)

// The same through the JSON fill, which converts what the strict initialiser leaves out.
class TWatchedSx final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int level MEMBER level)
public:
    Q_INVOKABLE TWatchedSx() = default;
    void didSet(
        const QString &key, const QJsonValue &value, const zt::model::PropertyAttr &) override
    {
        told.append(key + u'='
            + (value.isUndefined() ? QStringLiteral("-") : value.toVariant().toString()) + u'/'
            + this->value(key).toString());
    }
    QString name;
    int level = 0;
    QStringList told;
};
ZT_REGISTER_MODEL(TWatchedSx)
ZT_DEFINE_MODEL(TWatchedSx)
