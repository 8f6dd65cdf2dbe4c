/*
 * Points the api layer's account, like and mark hooks at the shared XUserManager; each hook is a
 * lambda that looks the manager up anew on every call and forwards its arguments unchanged.
 */
#include "shell/user/userhooks.h"

#include "api/hooks.h"
#include "shell/user/xusermanager.h"

void fillUserHooks(ApiHooks &hooks)
{
    // Looking up per call rather than capturing a pointer means a manager recreated after
    // resetShared() is the one the hooks reach.
    hooks.normalUser = [] { return XUserManager::sharedInstance()->normalUser(); };
    hooks.internalUser = [] { return XUserManager::sharedInstance()->internalUser(); };
    hooks.like
        = [](qint64 type, const QString &id) { XUserManager::sharedInstance()->Like(type, id); };
    hooks.mark
        = [](qint64 type, const QString &id) { XUserManager::sharedInstance()->mark(type, id); };
    hooks.unMark
        = [](qint64 type, const QString &id) { XUserManager::sharedInstance()->unMark(type, id); };
    hooks.isLike = [](qint64 type, const QString &id) {
        return XUserManager::sharedInstance()->isLike(type, id);
    };
    hooks.isMark = [](qint64 type, const QString &id) {
        return XUserManager::sharedInstance()->isMark(type, id);
    };
}
