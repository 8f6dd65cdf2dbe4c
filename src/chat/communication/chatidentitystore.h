#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A small owner-only (0600) key-value file for what must stay out of the plain settings file:
// the chat identity carries the learner's password at the messaging service. Each write
// replaces the whole file atomically, so a crash leaves the old or the new contents, never a
// mix. An unreadable or damaged file reads as empty.
class ChatIdentityStore final
{
public:
    // The store in AppDirs::documentDir() (follows a change of AppDirs::root()).
    static ChatIdentityStore shared();
    explicit ChatIdentityStore(const QString &filePath);

    std::optional<QByteArray> value(const QString &key) const;
    bool setValue(const QString &key, const QByteArray &value);
    bool remove(const QString &key);

    QString filePath() const { return m_filePath; }
    static QString fileName();

private:
    QString m_filePath;
};
