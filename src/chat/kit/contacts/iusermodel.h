#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

#include <memory>

// The model of one contact row. A host may hand the list models of its own (through the list's
// data source) with nicknames and avatars.
class IUserModel
{
public:
    virtual ~IUserModel() = default;

    // The contact's user name at the messaging service.
    virtual QString buddy() const = 0;
    virtual QString nickname() const = 0;
    virtual void setNickname(const QString &nickname) = 0;
    virtual QString avatarURLPath() const = 0;
    virtual void setAvatarURLPath(const QString &path) = 0;
    // Also the placeholder while the picture at avatarURLPath() loads.
    virtual QImage avatarImage() const = 0;
    virtual void setAvatarImage(const QImage &image) = 0;
};

using UserModelPtr = std::shared_ptr<IUserModel>;
Q_DECLARE_METATYPE(UserModelPtr)
