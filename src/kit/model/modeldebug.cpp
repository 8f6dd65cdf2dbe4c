/*
 * Renders a QVariant as readable debug text, nesting through lists, maps and JSON containers. JSON
 * values, arrays and objects are first converted to variants, lists and maps so they print in the
 * same bracket forms. Model pointers and model lists are found through the class registry and
 * print each model's debugDescription. A type with no rule prints through QVariant's string
 * conversion, or else as its type name in angle brackets.
 */
#include "kit/model/modeldebug.h"

#include "kit/model/atcmodel.h"
#include "kit/model/modelconvert.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

namespace zt::model {

QString debugText(const QVariant &value)
{
    const int type = value.metaType().id();
    switch (type) {
    // An empty variant prints "nil" and a variant holding nullptr prints "<null>", so the two stay
    // distinguishable.
    case QMetaType::UnknownType:
        return QStringLiteral("nil");
    case QMetaType::Nullptr:
        return QStringLiteral("<null>");
    case QMetaType::QString:
        return u'"' + value.toString() + u'"';
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integers print as "@(42)", and bool prints through QVariant's text as "@(true)".
        return QStringLiteral("@(%1)").arg(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses numberText, so 3.14159 prints "@(3.142)" and NaN prints "@()".
        return QStringLiteral("@(%1)").arg(numberText(value.toDouble()));
    case QMetaType::QUrl:
        return QStringLiteral("URL(%1)").arg(value.toUrl().toString());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QJsonValue:
        return debugText(value.toJsonValue().toVariant());
    case QMetaType::QJsonArray:
        return debugText(value.toJsonArray().toVariantList());
    case QMetaType::QJsonObject:
        return debugText(value.toJsonObject().toVariantMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QString out = QStringLiteral("(\n");
        for (const QVariant &element : value.toList())
            out += debugText(element) + QStringLiteral(",\n");
        return out + u')';
    }
    case QMetaType::QVariantMap: {
        QString out = QStringLiteral("{\n");
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out += QStringLiteral("   %1 = %2 ;\n").arg(it.key(), debugText(it.value()));
        return out + u'}';
    }
    default:
        break;
    }
    // A null model pointer prints "nil".
    if (const ModelClass *cls = modelClassForPointerType(type)) {
        const ATCModelPtr model = cls->pointerFromVariant(value);
        return model ? model->debugDescription() : QStringLiteral("nil");
    }
    if (const ModelClass *cls = modelClassForListType(type)) {
        QString out = QStringLiteral("(\n");
        for (const ATCModelPtr &m : cls->listFromVariant(value))
            out += (m ? m->debugDescription() : QStringLiteral("nil")) + QStringLiteral(",\n");
        return out + u')';
    }
    // Any other type uses QVariant's string conversion if it has one, and otherwise its type name,
    // such as "<QSize>".
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(value.typeName()));
}

} // namespace zt::model
