#include "api/net/tokenrecord.h"

#include "kit/categories/diskcache_helper.h"
#include "kit/categories/keypath.h"
#include "kit/model/modelconvert.h"
#include "platform/core/clock.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace TokenRecord {

QString key()
{
    return u"upDate"_s;
}

QJsonValue load()
{
    return DiskCacheHelper::jsonForKey(key());
}

void store(const QJsonValue &token)
{
    DiskCacheHelper::setJson(
        QJsonObject {{u"token"_s, token}, {u"currentime"_s, Clock::nowMSecs()}}, key());
}

QString tokenId()
{
    const QJsonValue id = jsonAt(jsonAt(load(), u"token"), u"id");
    QString text;
    if (id.isString())
        text = id.toString();
    else if (id.isDouble())
        text = zt::model::numberText(id);
    if (text.contains(u'\r') || text.contains(u'\n'))
        return {};
    return text;
}

} // namespace TokenRecord
