#pragma once

#include "chat/kit/conversation/iconversationmodel.h"

// The list's own row model: titled by the conversation id, with the kit's person picture for a
// one-to-one chat and its group picture for groups and rooms.
class LumoConversationModel final : public IConversationModel
{
public:
    explicit LumoConversationModel(const ConversationInfo &conversation);

    const ConversationInfo &conversation() const override { return m_conversation; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) override { m_title = title; }
    QString avatarURLPath() const override { return m_avatarURLPath; }
    void setAvatarURLPath(const QString &path) override { m_avatarURLPath = path; }
    QImage avatarImage() const override { return m_avatarImage; }
    void setAvatarImage(const QImage &image) override { m_avatarImage = image; }

private:
    ConversationInfo m_conversation;
    QString m_title;
    QString m_avatarURLPath;
    QImage m_avatarImage;
};
