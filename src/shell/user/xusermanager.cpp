#include "shell/user/xusermanager.h"

#include "api/model/xuser.h"
#include "api/net/qdnetbase.h"
#include "platform/core/appdirs.h"
#include "platform/core/notificationcenter.h"
#include "platform/core/softassert.h"
#include "platform/services/oauth/snssignin.h"
#include "platform/storage/diskcache.h"
#include "shell/shellhooks.h"
#include "shell/user/levelreply.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>

using namespace Qt::StringLiterals;

const QString XUserManager::LoginUserKey = u"LoginUser"_s;
const QString XUserManager::PraiseListKey = u"kPraiseListKey"_s;
const QString XUserManager::MarkListKey = u"kMarkListKey"_s;
const QString XUserManager::StudyHistoryKey = u"kStudyHistory"_s;

namespace {

QPointer<XUserManager> &sharedSlot()
{
    static QPointer<XUserManager> manager;
    return manager;
}

// An outside account's entry may carry its access token; the archive in the user defaults is a
// plain file, so such fields stay out of it.
bool isSecretField(const QString &key)
{
    return key.contains(u"token", Qt::CaseInsensitive)
        || key.contains(u"secret", Qt::CaseInsensitive)
        || key.contains(u"password", Qt::CaseInsensitive);
}

QJsonArray withoutSecrets(const QJsonArray &list)
{
    QJsonArray out;
    for (const QJsonValue &entry : list) {
        if (!entry.isObject()) {
            out.append(entry);
            continue;
        }
        QJsonObject object = entry.toObject();
        for (auto it = object.begin(); it != object.end();) {
            if (isSecretField(it.key()))
                it = object.erase(it);
            else
                ++it;
        }
        out.append(object);
    }
    return out;
}

// A copy of the account (and of its bound internal account) for the archive, without secrets.
QSharedPointer<XUser> archivableCopy(const XUser &user, int depth = 0)
{
    auto copy = user.copy().objectCast<XUser>();
    if (!copy)
        return {};
    copy->oauth_list = withoutSecrets(copy->oauth_list);
    copy->list = withoutSecrets(copy->list);
    if (copy->tabUserUserInfo) {
        copy->tabUserUserInfo = depth == 0 ? archivableCopy(*copy->tabUserUserInfo, depth + 1)
                                           : QSharedPointer<XUser>();
    }
    return copy;
}

} // namespace

XUserManager *XUserManager::sharedInstance()
{
    QPointer<XUserManager> &slot = sharedSlot();
    if (!slot)
        slot = new XUserManager;
    return slot.data();
}

void XUserManager::resetShared()
{
    delete sharedSlot().data();
}

XUserManager::XUserManager()
    : QObject(QCoreApplication::instance())
    , m_likes(PraiseListKey)
    , m_marks(MarkListKey)
    , m_historyRemoval([this] { return tryRemoveOthersHistory(); })
{
    restoreUser();
}

XUserManager::~XUserManager() = default;

// --- The signed-in account ---

void XUserManager::restoreUser()
{
    const auto settings = AppDirs::settings();
    const QVariant stored = settings->value(LoginUserKey);
    if (!stored.isValid())
        return;
    const auto user = ATCModel::unArchiverWithData<XUser>(stored.toByteArray());
    if (user && user->verify()) {
        m_user = user;
        return;
    }
    // Unreadable or without an id: nobody is signed in. The value is dropped so every later
    // launch does not trip over it again; a sign-in writes a good one.
    qCWarning(lcZhitu, "the saved account could not be restored; nobody is signed in");
    settings->remove(LoginUserKey);
    settings->sync();
}

void XUserManager::setUser(const QSharedPointer<XUser> &user)
{
    // A fresh sign-in reply carries no level: the held values stand until the level reply.
    if (user && user != m_user) {
        user->level = m_user ? m_user->level : 0;
        user->FLevelName = m_user ? m_user->FLevelName : QString();
        user->FLevelValue = m_user ? m_user->FLevelValue : 0;
    }
    if (user && user->verify())
        archiveUser(*user);
    m_user = user;
}

void XUserManager::archiveUser(const XUser &user) const
{
    const auto archivable = archivableCopy(user);
    ZT_ASSERT(archivable, return );
    const auto settings = AppDirs::settings();
    settings->setValue(LoginUserKey, archivable->archiverToData());
    settings->sync();
}

QSharedPointer<XUser> XUserManager::internalUser() const
{
    return m_user ? m_user->tabUserUserInfo : QSharedPointer<XUser>();
}

bool XUserManager::isLogin() const
{
    return m_user && !m_user->id.isEmpty();
}

// --- After sign-in, level, activation ---

void XUserManager::login_syn_user(const QSharedPointer<XUser> &user, std::function<void()> done)
{
    if (!user) {
        if (done)
            done();
        return;
    }
    setUser(user);
    synUserLevelInfo([done = std::move(done)] {
        NotificationCenter::defaultCenter()->post(kDidLoginNotif);
        if (done)
            done();
    });
    ShellHooks::callReloadWhenUserLogin();
    synStudyHistroy();
}

void XUserManager::synUserLevelInfo(std::function<void()> continuation)
{
    const QString loginName = m_user ? m_user->login_name : QString();
    if (loginName.isEmpty()) {
        if (continuation)
            continuation();
        return;
    }
    // The kit's own client: the older API server with the common parameters.
    static const SXNet kitClient;
    kitClient.get(u"query_user_value"_s, {{u"FUserName"_s, loginName}}, this,
        [this, continuation = std::move(continuation)](
            SXNetOperation *, const QJsonValue &reply, const std::optional<SXNetError> &) {
            // Read whatever arrived, failure or not; a reply for another account
            // changes nothing.
            const QJsonValue json = QDNetBase::obj(reply, u"json");
            if (m_user && json.isObject()) {
                const QJsonObject level = json.toObject();
                const QString userId = zt::user::textValue(level.value(u"FUserId"));
                if (!userId.isNull() && userId == m_user->id) {
                    m_user->level = zt::user::integerValue(level.value(u"FLevel"));
                    m_user->FLevelName = zt::user::textValue(level.value(u"FLevelName"));
                    m_user->FLevelValue = zt::user::integerValue(level.value(u"FValue"));
                    setUser(m_user); // rewrites the archive
                }
            }
            if (continuation)
                continuation();
        });
}

void XUserManager::applicationDidBecomeActive()
{
    m_likes.retry();
    m_marks.retry();
    if (!isLogin())
        return;
    synUserLevelInfo();
    ShellHooks::callReloadWhenUserLogin();
}

// --- Sign-out ---

void XUserManager::logout()
{
    if (!isLogin())
        return;
    ShellHooks::callRemoveChatID();
    // A removal the store refuses now is made when it can write again.
    m_likes.clear();
    m_marks.clear();
    m_studyHistory.reset();
    {
        const auto settings = AppDirs::settings();
        settings->remove(LoginUserKey);
        settings->sync();
    }
    m_user.reset();
    removeOthersHistory();
    // On a shared computer the next learner must not land in this one's outside session.
    SnsSignIn::shared().forget();
    NotificationCenter::defaultCenter()->post(kDidLogoutNotif);
}
