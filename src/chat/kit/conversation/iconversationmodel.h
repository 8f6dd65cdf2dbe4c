#pragma once

#include "platform/messaging/chatmessage.h"

#include <QImage>
#include <QMetaType>
#include <QString>

#include <memory>

// The model of one row of the conversation list. A host may hand the list models of its own
// (through the list's data source) with other titles and avatars.
class IConversationModel
{
public:
    virtual ~IConversationModel() = default;

    // The messaging client's conversation: id, type, latest message and unread count.
    virtual const ConversationInfo &conversation() const = 0;
    virtual QString title() const = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual QString avatarURLPath() const = 0;
    virtual void setAvatarURLPath(const QString &path) = 0;
    // Also the placeholder while the picture at avatarURLPath() loads.
    virtual QImage avatarImage() const = 0;
    virtual void setAvatarImage(const QImage &image) = 0;
};

using ConversationModelPtr = std::shared_ptr<IConversationModel>;
Q_DECLARE_METATYPE(ConversationModelPtr)
