#include "api/model/chantmodel.h"

namespace {

void putText(QCborMap &coder, const QString &key, const QString &value)
{
    if (!value.isNull())
        coder.insert(key, value);
}

QString takeText(const QCborMap &coder, const QString &key)
{
    const QCborValue v = coder.value(key);
    return v.isString() ? v.toString() : QString();
}

} // namespace

void ChantModel::encodeWithCoder(QCborMap &coder) const
{
    putText(coder, QStringLiteral("name"), name);
    putText(coder, QStringLiteral("pass"), pass);
    putText(coder, QStringLiteral("cs_name"), cs_name);
}

void ChantModel::setWithCoder(const QCborMap &coder)
{
    name = takeText(coder, QStringLiteral("name"));
    pass = takeText(coder, QStringLiteral("pass"));
    cs_name = takeText(coder, QStringLiteral("cs_name"));
}

ZT_DEFINE_MODEL(ChantModel)
