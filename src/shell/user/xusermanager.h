#pragma once

#include "kit/net/sxnet.h"
#include "platform/storage/storeretry.h"
#include "shell/user/storedkeylist.h"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QDCourse;
class XUser;

// Posted with a nil object and no user info on the default NotificationCenter.
inline const QString kDidLoginNotif = QStringLiteral("kDidLoginNotif");
inline const QString kDidLogoutNotif = QStringLiteral("kDidLogoutNotif");
inline const QString kUserDidUpdateNotify = QStringLiteral("kUserDidUpdateNotify");
inline const QString kUserStudyHistroyListUpdate = QStringLiteral("kUserStudyHistroyListUpdate");

// The one object that knows who is signed in. It holds the signed-in XUser and keeps it across
// launches (an archive under "LoginUser" in the user defaults), sends every account request
// whose reply is an account, runs the after-sign-in step (store the account, query its level,
// announce "kDidLoginNotif", reload the study progress, refresh the study history), signs out,
// and keeps the learner's likes, marks and study history, each mirrored in the disk cache.
//
// Main thread only. Every completion runs at most once on the main thread and is dropped when
// its context object is destroyed first (a null context always gets it). Passwords and access
// tokens are handed to the API client and never kept or logged here.
class XUserManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XUserManager)
public:
    using AccountComplete
        = std::function<void(const QSharedPointer<XUser> &user, const QString &errorText)>;
    using OperationAccountComplete = std::function<void(
        SXNetOperation *operation, const QSharedPointer<XUser> &user, const QString &errorText)>;
    using StudyHistoryList = QList<QSharedPointer<QDCourse>>;
    // The reply's list, or nothing when the request failed.
    using StudyHistoryBlock = std::function<void(const std::optional<StudyHistoryList> &list)>;

    // Keys of what the manager stores.
    static const QString LoginUserKey; // user defaults: "LoginUser"
    static const QString PraiseListKey; // disk cache: "kPraiseListKey"
    static const QString MarkListKey; // disk cache: "kMarkListKey"
    static const QString StudyHistoryKey; // disk cache: "kStudyHistory"

    // The one manager, created on first use (at start-up).
    static XUserManager *sharedInstance();
    // Test hook: destroys the shared manager; the next sharedInstance() restores afresh.
    static void resetShared();

    // --- The signed-in account ---
    QSharedPointer<XUser> user() const { return m_user; }
    // Carries the held account's level fields over to `user`, archives it under "LoginUser"
    // when it has an id, and holds it.
    void setUser(const QSharedPointer<XUser> &user);
    QSharedPointer<XUser> normalUser() const { return m_user; }
    QSharedPointer<XUser> internalUser() const; // the bound internal (training) account
    bool hasInternalUser() const { return !internalUser().isNull(); }
    bool isLogin() const;

    // The after-sign-in step: with an account, holds it, starts the level query whose answer
    // (or failure) posts "kDidLoginNotif" once and then calls `done`, reloads the study
    // progress and refreshes the study history. Without an account only `done` runs.
    // `done` must not post "kDidLoginNotif" again: this step is the one place that posts it.
    void login_syn_user(const QSharedPointer<XUser> &user, std::function<void()> done);

    // --- Account flows ---
    // Password sign-in (type "email" only; other types send nothing and never complete). Always
    // drops the stored chat identity first. Does not run the after-sign-in step: the caller does.
    void login(const QString &type, const QString &name, const QString &secret,
        const QVariant &attach, QObject *context, AccountComplete complete);
    // Sign-in through an outside account ("sina" or "QQ"); runs the after-sign-in step first.
    void loginByThirdParty(const QString &oauthId, const QString &userName,
        const QString &accessToken, const QDateTime &expirationDate, const QString &oauthType,
        QObject *context, AccountComplete complete);
    // The same with the expiry already as text.
    void login(const QString &oauthId, const QString &oauthName, const QString &oauthType,
        const QString &accessToken, const QString &expiresin, QObject *context,
        OperationAccountComplete complete);
    // A new account for an outside identity; runs the after-sign-in step.
    void RegisterloginName(const QString &loginName, const QString &nickName,
        const QString &password, const QString &oauthId, const QString &authName,
        const QString &oauthType, const QString &accessToken, const QString &expries,
        QObject *context, OperationAccountComplete complete);
    // Binds an outside identity to the account; runs the after-sign-in step.
    void AccentBindingloginName(const QString &loginName, const QString &isbind,
        const QString &password, const QString &oauthId, const QString &authName,
        const QString &oauthType, const QString &accessToken, const QString &expries,
        QObject *context, OperationAccountComplete complete);
    // E-mail sign-up; runs the after-sign-in step.
    void signupWithEmail(const QString &email, const QString &name, const QString &secret,
        QObject *context, AccountComplete complete);
    // One profile field ("FEmail", "sex", or "avator" with a QImage); a returned account
    // replaces the held one and "kUserDidUpdateNotify" is posted.
    void updateUserField(
        const QString &field, const QVariant &vaule, QObject *context, AccountComplete complete);

    // --- Level and study history ---
    // Queries "query_user_value" on the older server for the account's login name; a reply for
    // the held account sets its level fields and rewrites the archive. `continuation` runs once
    // afterwards, success or failure (at once when the account has no login name).
    void synUserLevelInfo(std::function<void()> continuation = {});
    // Refreshes the study history when an internal account with a login name is bound; posts
    // "kUserStudyHistroyListUpdate" after every answer.
    void synStudyHistroy(QObject *context = nullptr, StudyHistoryBlock block = {});
    // The signed-in account's study history, read from the disk cache the first time.
    StudyHistoryList studyHistory();

    // The app calls this on every activation: the likes and marks catch up with the store;
    // while signed in, the level is refreshed (nothing is posted) and the study progress
    // reloaded.
    void applicationDidBecomeActive();

    // --- Likes and marks ("%td@%@" keys: type, then the item id) ---
    static QString likeKey(qint64 type, const QString &id);
    static QString markKey(const QString &id); // always type 0
    bool isLike(qint64 type, const QString &id) const;
    void Like(qint64 type, const QString &id);
    bool isMark(qint64 type, const QString &id) const; // `type` is ignored
    void mark(qint64 type, const QString &id);
    void unMark(qint64 type, const QString &id);
    // A list the store could not give (a full disk, a read-only data folder) holds what was
    // changed since and is merged with what the store kept once it can be read; a change the
    // store refused is kept and written with the next write that succeeds.
    QStringList likeList() const { return m_likes.items(); }
    QStringList markList() const { return m_marks.items(); }
    void setLikeList(const QStringList &list); // also written to the disk cache
    void setMarkList(const QStringList &list);

    // Signs out (only while signed in): drops the chat identity, the like, mark and history
    // caches and "LoginUser", forgets the account and posts "kDidLogoutNotif".
    void logout();

private:
    XUserManager();
    ~XUserManager() override;

    void restoreUser();
    void archiveUser(const XUser &user) const;
    // Wraps the caller's completion so the after-sign-in step runs on the reply first.
    OperationAccountComplete afterSignIn(QObject *context, OperationAccountComplete complete);

    // The account whose study history may be shown: the signed-in one; nobody when signed out.
    std::optional<QString> historyOwner() const;
    void removeOthersHistory();
    bool tryRemoveOthersHistory();

    QSharedPointer<XUser> m_user;
    struct HeldHistory
    {
        std::optional<QString> owner; // the account it was read or fetched for
        StudyHistoryList courses;
    };
    std::optional<HeldHistory> m_studyHistory; // nothing until first read
    // Mutable: a look at a list catches up with the store when it has come back.
    mutable StoredKeyList m_likes;
    mutable StoredKeyList m_marks;
    // A history of an account that is no longer signed in waits for the store to remove it.
    StoreRetry m_historyRemoval;
};
