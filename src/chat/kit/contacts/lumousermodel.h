/*
 * Holds one contact's fields in plain members with no notifications, so a setter changes only what
 * the next `setModel` on a cell reads. The nickname starts empty, so a cell shows the buddy name.
 */
#pragma once

#include "chat/kit/contacts/iusermodel.h"

// The list's own contact model: no nickname, the kit's person picture.
class LumoUserModel final : public IUserModel
{
public:
    explicit LumoUserModel(const QString &buddy);

    QString buddy() const override { return m_buddy; }
    QString nickname() const override { return m_nickname; }
    void setNickname(const QString &nickname) override { m_nickname = nickname; }
    QString avatarURLPath() const override { return m_avatarURLPath; }
    void setAvatarURLPath(const QString &path) override { m_avatarURLPath = path; }
    QImage avatarImage() const override { return m_avatarImage; }
    void setAvatarImage(const QImage &image) override { m_avatarImage = image; }

private:
    QString m_buddy;
    QString m_nickname = QStringLiteral("");
    QString m_avatarURLPath;
    QImage m_avatarImage;
};
