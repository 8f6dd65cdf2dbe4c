#pragma once

#include <QSharedPointer>
#include <QString>

#include <functional>

class XUser;
class ChantModel;

// The few calls this layer makes upward, to objects that live in higher layers: the signed-in
// user manager (accounts, likes and marks) and the messaging bridge (the chat identity). The
// shell fills them once at start-up; until then each answers "nobody signed in" and stores
// nothing. Tests set fakes and call reset() afterwards.
//
// Every call goes through the static helpers below, which check for an empty hook first.
struct ApiHooks
{
    // XUserManager: the signed-in account and its bound internal (training) account.
    std::function<QSharedPointer<XUser>()> normalUser;
    std::function<QSharedPointer<XUser>()> internalUser;
    // XUserManager: what the learner liked and follows on this device ("%td@%@" keys there).
    std::function<void(qint64 type, const QString &id)> like;
    std::function<void(qint64 type, const QString &id)> mark;
    std::function<void(qint64 type, const QString &id)> unMark;
    std::function<bool(qint64 type, const QString &id)> isLike;
    std::function<bool(qint64 type, const QString &id)> isMark;
    // QDCommunication: the stored chat identity, and storing a new one.
    std::function<QSharedPointer<ChantModel>()> loadUserChatID;
    std::function<void(const QSharedPointer<ChantModel> &)> synChantUserifnoID;

    static ApiHooks &current();
    static void reset(); // back to "nobody signed in"

    static QSharedPointer<XUser> callNormalUser();
    static QSharedPointer<XUser> callInternalUser();
    static void callLike(qint64 type, const QString &id);
    static void callMark(qint64 type, const QString &id);
    static void callUnMark(qint64 type, const QString &id);
    static bool callIsLike(qint64 type, const QString &id);
    static bool callIsMark(qint64 type, const QString &id);
    static QSharedPointer<ChantModel> callLoadUserChatID();
    static void callSynChantUserifnoID(const QSharedPointer<ChantModel> &chat);
};
