#include "chat/communication/chatidentitystore.h"

#include "platform/core/appdirs.h"
#include "platform/storage/savefile.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcChatStore, "zhitu.chat.store", QtInfoMsg)

namespace {

// A few keys of a few hundred bytes; anything larger is no store this app wrote.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The stored map; empty for a missing or damaged file, none for a file that is there but cannot
// be read now (no rights, an I/O error): a write must not replace what it could not read.
std::optional<QCborMap> readAll(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QCborMap();
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcChatStore, "cannot read the chat identity store");
        return std::nullopt;
    }
    const QCborValue root = QCborValue::fromCbor(file.read(kMaxFileBytes));
    if (!root.isMap()) {
        qCWarning(lcChatStore, "the chat identity store is damaged; reading it as empty");
        return QCborMap();
    }
    return root.toMap();
}

bool writeAll(const QString &path, const QCborMap &map)
{
    QSaveFile file(path);
    // Owner-only before the first byte goes in; the rename keeps the mode.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcChatStore, "cannot write the chat identity store");
        return false;
    }
    file.write(map.toCborValue().toCbor());
    if (!SaveFile::commit(file)) {
        qCWarning(lcChatStore, "cannot write the chat identity store");
        return false;
    }
    return true;
}

} // namespace

ChatIdentityStore ChatIdentityStore::shared()
{
    return ChatIdentityStore(AppDirs::documentDir() + u'/' + fileName());
}

ChatIdentityStore::ChatIdentityStore(const QString &filePath)
    : m_filePath(filePath)
{ }

QString ChatIdentityStore::fileName()
{
    return QStringLiteral("ChatIdentity.cbor");
}

std::optional<QByteArray> ChatIdentityStore::value(const QString &key) const
{
    const std::optional<QCborMap> map = readAll(m_filePath);
    const QCborValue v = map ? map->value(key) : QCborValue();
    if (!v.isByteArray())
        return std::nullopt;
    return v.toByteArray();
}

bool ChatIdentityStore::setValue(const QString &key, const QByteArray &value)
{
    std::optional<QCborMap> map = readAll(m_filePath);
    if (!map)
        return false;
    map->insert(key, value);
    return writeAll(m_filePath, *map);
}

bool ChatIdentityStore::remove(const QString &key)
{
    std::optional<QCborMap> map = readAll(m_filePath);
    if (!map)
        return false;
    if (!map->contains(key))
        return true;
    map->remove(key);
    return writeAll(m_filePath, *map);
}
