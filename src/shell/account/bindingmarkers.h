#pragma once

#include <QString>

class XUser;

// Which outside accounts the signed-in learner has bound, remembered on this device so the
// binding screen can mark them. A marker belongs to one account (its id) and one kind, under a
// key of its own, so it never overwrites another entry of the disk cache (a nickname could be
// "upDate"), never shows for another learner who shares a nickname or login name, and stays
// until the cache is cleared.
namespace BindingMarkers {

enum class Kind { Weibo, QQ };

// The disk-cache key of `kind` for the account `accountId`; empty without an id.
QString key(Kind kind, const QString &accountId);
// The outside identity stored for `user` (its user id for Weibo, its name for QQ), or empty.
QString marker(Kind kind, const XUser *user);
bool isBound(Kind kind, const XUser *user);
// Stores `outsideIdentity` for `user`; nothing without an account id.
void store(Kind kind, const XUser *user, const QString &outsideIdentity);

} // namespace BindingMarkers
