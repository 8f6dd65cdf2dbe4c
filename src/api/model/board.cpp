#include "api/model/board.h"

#include "api/hooks.h"
#include "api/model/xuser.h"
#include "api/serverroots.h"

#include <QJsonObject>

namespace {
constexpr qint64 kTopicLikeType = 0;
constexpr qint64 kMarkType = 0;
constexpr qint64 kCommentLikeType = 3;
} // namespace

QString QDTopic::urlPrefix() const
{
    return ServerRoots::resourceServer();
}

void QDTopic::afterFill(const QJsonObject &json)
{
    QDModel::afterFill(json);
    if (!json.value(QStringLiteral("title")).isString())
        title.clear();
}

bool QDTopic::isLike() const
{
    return ApiHooks::callIsLike(kTopicLikeType, id);
}

bool QDTopic::isFollow() const
{
    return ApiHooks::callIsMark(kMarkType, id);
}

QColor QDTopic::levelColor() const
{
    // The account's level table is the one source of these colours.
    XUser writer;
    writer.level = author ? author->level : 0;
    return writer.levelColor();
}

QString QDPost::urlPrefix() const
{
    return ServerRoots::resourceServer();
}

QString QDComment::urlPrefix() const
{
    return ServerRoots::resourceServer();
}

bool QDComment::isLike() const
{
    return ApiHooks::callIsLike(kCommentLikeType, FId);
}

ZT_DEFINE_MODEL(author)
ZT_DEFINE_MODEL(QDTopic)
ZT_DEFINE_MODEL(QDPost)
ZT_DEFINE_MODEL(QDMark)
ZT_DEFINE_MODEL(QDComment)
ZT_DEFINE_MODEL(MyCommentListMosdel)
