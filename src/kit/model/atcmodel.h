#pragma once

#include "kit/model/modelclass.h"

#include <QCborMap>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QVariantMap>

#include <variant>

// Root of every model class. A model describes itself through its Q_PROPERTYs (MEMBER public
// fields named exactly as the server's JSON keys); on that list it builds initialisation from a
// JSON object with type checks, keyed archiving under the property names, shallow copies, keyed
// access by name that never fails, and debug texts.
//
// A model class: `class QDCourse final : public QDModel { Q_OBJECT Q_PROPERTY(QString id MEMBER id)
// ... public: Q_INVOKABLE QDCourse() = default; QString id; ... }; ZT_REGISTER_MODEL(QDCourse)`.
// Models are held and passed as QSharedPointer<T>; nested models are QSharedPointer<T>
// properties and arrays of models QList<QSharedPointer<T>> properties.
class ATCModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ATCModel)
public:
    Q_INVOKABLE ATCModel();
    ~ATCModel() override;

    // --- Hooks (asked on a default-constructed instance, once per class) ---
    // Property names to leave out of the codable list.
    virtual QStringList ignoreCodingProperty() const { return {}; }
    // Property names whose values never appear in description texts (passwords, tokens).
    virtual QStringList secretCodingProperty() const { return {}; }
    // Told of an archived value that does not fit its property.
    virtual void decodeErrorKey(
        const QString &name, QMetaType propertyType, const QCborValue &value);
    // Told, during initWithDictionary() (and an SXModel fill), of every codable property and the
    // object's value for it (Undefined when absent), whether or not the value was taken. Only a
    // class that overrides it is told: the fill asks nothing of the others.
    virtual void didSet(
        const QString &name, const QJsonValue &value, const zt::model::PropertyAttr &attr);

    // --- Codable properties ---
    // The merged list for the whole class chain (an ancestor's declaration wins), cached per class.
    const zt::model::ModelTable &codableProperties() const;
    // The properties this class itself declares.
    static QList<zt::model::PropertyAttr> codablePropertiesOf(const QMetaObject &metaObject)
    {
        return zt::model::codablePropertiesOf(&metaObject);
    }

    // Sets every codable property whose JSON value already has the property's type (texts into
    // text properties, numbers and booleans into number properties, arrays into array
    // properties, ...); everything else is left out.
    void initWithDictionary(const QJsonObject &dict);
    // Values of the properties this class itself declares; absent values as null QVariants.
    QVariantMap dictionaryValue() const;
    // Name to value for every codable property (whole chain) that holds a value.
    QVariantMap dictionaryRepresentation() const;

    // --- Keyed access: never fails, whatever the key ---
    // The property's value; an invalid QVariant for a key that names no property.
    QVariant value(QStringView key) const;
    QVariant operator[](QStringView key) const { return value(key); }
    // Sets the property by name: numbers are truncated toward zero into integer properties, an
    // invalid QVariant clears an object property and leaves a number unchanged, an unknown key or
    // a value that cannot be converted does nothing.
    void setValue(QStringView key, const QVariant &value);
    // The nested model under `key`, or null.
    ATCModelPtr modelValue(QStringView key) const;

    // --- Copies ---
    // A new object of the same class sharing every property value (a shallow copy).
    ATCModelPtr copy() const;
    template<class T> static QSharedPointer<T> copyOf(const QSharedPointer<T> &model)
    {
        return model ? model->copy().template objectCast<T>() : QSharedPointer<T>();
    }

    // --- Archives: a CBOR map with a header, values under the property names ---
    QByteArray archiverToData() const;
    // Writes the archive atomically (the old file stays whole until the new one is complete).
    bool writeToFile(const QString &path) const;
    // The object decoded from archive data when it is a `T` (or a subclass), else null.
    template<class T> static QSharedPointer<T> unArchiverWithData(const QByteArray &data)
    {
        return unarchive(data, zt::model::registerModel<T>()).template objectCast<T>();
    }
    // The object archived in the file, or null when the file cannot be read or is no archive of
    // a `T`.
    template<class T> static QSharedPointer<T> objectWithContentsOfFile(const QString &path)
    {
        return unarchiveFile(path, zt::model::registerModel<T>()).template objectCast<T>();
    }
    static ATCModelPtr unarchive(const QByteArray &data, const zt::model::ModelClass &expected);
    static ATCModelPtr unarchiveFile(const QString &path, const zt::model::ModelClass &expected);

    // What a file holds, read three ways: nothing (monostate) when it cannot be read (missing,
    // not a regular file, or over kMaxFileBytes); the model when it is an archive of any
    // registered model class; the property list when it is an XML property list; else its bytes.
    using FileContents = std::variant<std::monostate, ATCModelPtr, QVariant, QByteArray>;
    static FileContents objectWithContentsOfFile(const QString &path);
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

    // The keyed coding itself; a class with archive keys of its own overrides both.
    virtual void encodeWithCoder(QCborMap &coder) const;
    virtual void setWithCoder(const QCborMap &coder);

    // --- Texts ---
    QString description() const; // the text of dictionaryRepresentation()
    QString debugDescription() const; // "|-(Class *)0x...\n| name = value ;\n..."

protected:
    const zt::model::ModelClass &modelClass() const;
    // Calls didSet() for every codable property when the class overrides it.
    void tellDidSet(const QJsonObject &dict);

private:
    mutable const zt::model::ModelClass *m_class = nullptr;
};

ZT_REGISTER_MODEL(ATCModel)
