#include "api/hooks.h"

ApiHooks &ApiHooks::current()
{
    static ApiHooks hooks;
    return hooks;
}

void ApiHooks::reset()
{
    current() = ApiHooks();
}

QSharedPointer<XUser> ApiHooks::callNormalUser()
{
    const auto &hook = current().normalUser;
    return hook ? hook() : QSharedPointer<XUser>();
}

QSharedPointer<XUser> ApiHooks::callInternalUser()
{
    const auto &hook = current().internalUser;
    return hook ? hook() : QSharedPointer<XUser>();
}

void ApiHooks::callLike(qint64 type, const QString &id)
{
    if (const auto &hook = current().like)
        hook(type, id);
}

void ApiHooks::callMark(qint64 type, const QString &id)
{
    if (const auto &hook = current().mark)
        hook(type, id);
}

void ApiHooks::callUnMark(qint64 type, const QString &id)
{
    if (const auto &hook = current().unMark)
        hook(type, id);
}

bool ApiHooks::callIsLike(qint64 type, const QString &id)
{
    const auto &hook = current().isLike;
    return hook && hook(type, id);
}

bool ApiHooks::callIsMark(qint64 type, const QString &id)
{
    const auto &hook = current().isMark;
    return hook && hook(type, id);
}

QSharedPointer<ChantModel> ApiHooks::callLoadUserChatID()
{
    const auto &hook = current().loadUserChatID;
    return hook ? hook() : QSharedPointer<ChantModel>();
}

void ApiHooks::callSynChantUserifnoID(const QSharedPointer<ChantModel> &chat)
{
    if (const auto &hook = current().synChantUserifnoID)
        hook(chat);
}
