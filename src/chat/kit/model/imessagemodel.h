/*
 * Declares the interface that chat cells and bubbles read a message row from. Each field is a pure
 * virtual getter, most with a matching setter, so a concrete model decides what is copied and what
 * is read live from the message. `MessageModelPtr` is a shared pointer, so the screen, its table
 * and its cells can all hold the same model.
 */
#pragma once

#include "chat/kit/emotion/lumoemotionescape.h"
#include "platform/messaging/chatmessage.h"

#include <QImage>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

// What a message row draws, as the cells and bubbles read it. The delivery state and the read
// mark are read through from the message at every call; the rest is copied at construction.
class IMessageModel
{
public:
    // Models are owned and deleted through `MessageModelPtr`, which points at this interface, so a
    // derived model is only cleaned up properly because this destructor is virtual.
    virtual ~IMessageModel() = default;

    // The message the row was built from; the other fields are derived from it or set by the
    // screen.
    virtual MessagePtr message() const = 0;
    virtual QString messageId() const = 0;
    virtual MessageStatus messageStatus() const = 0;
    virtual BodyKind bodyType() const = 0;
    // The body's file on this device (image, video, voice, file); empty for the others.
    virtual QString fileLocalPath() const = 0;

    // The cached row height. `LumoMessageModel` starts it at -1, meaning not measured yet.
    virtual double cellHeight() const = 0;
    virtual void setCellHeight(double value) = 0;
    // In `LumoMessageModel` the getter answers from the message's own read-ack mark, so calling
    // the setter does not change what it returns.
    virtual bool isMessageRead() const = 0;
    virtual void setIsMessageRead(bool value) = 0;
    virtual bool isSender() const = 0;
    virtual void setIsSender(bool value) = 0;
    virtual QString nickname() const = 0;
    virtual void setNickname(const QString &value) = 0;
    virtual QString avatarURLPath() const = 0;
    virtual void setAvatarURLPath(const QString &value) = 0;
    virtual QImage avatarImage() const = 0;
    virtual void setAvatarImage(const QImage &value) = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString &value) = 0;
    virtual EmotionText attrBody() const = 0;
    virtual void setAttrBody(const EmotionText &value) = 0;
    virtual QString failImageName() const = 0;
    virtual void setFailImageName(const QString &value) = 0;
    virtual QSizeF imageSize() const = 0;
    virtual void setImageSize(const QSizeF &value) = 0;
    virtual QSizeF thumbnailImageSize() const = 0;
    virtual void setThumbnailImageSize(const QSizeF &value) = 0;
    virtual QImage image() const = 0;
    virtual void setImage(const QImage &value) = 0;
    virtual QImage thumbnailImage() const = 0;
    virtual void setThumbnailImage(const QImage &value) = 0;
    virtual QString address() const = 0;
    virtual void setAddress(const QString &value) = 0;
    virtual double latitude() const = 0;
    virtual void setLatitude(double value) = 0;
    virtual double longitude() const = 0;
    virtual void setLongitude(double value) = 0;
    // Playing is whether the media is sounding now; played is the lasting mark that a voice
    // message has been heard.
    virtual bool isMediaPlaying() const = 0;
    virtual void setIsMediaPlaying(bool value) = 0;
    virtual bool isMediaPlayed() const = 0;
    virtual void setIsMediaPlayed(bool value) = 0;
    virtual double mediaDuration() const = 0;
    virtual void setMediaDuration(double value) = 0;
    virtual QString fileIconName() const = 0;
    virtual void setFileIconName(const QString &value) = 0;
    virtual QString fileName() const = 0;
    virtual void setFileName(const QString &value) = 0;
    virtual QString fileSizeDes() const = 0;
    virtual void setFileSizeDes(const QString &value) = 0;
    // A transfer fraction shown by the row; both are floats, unlike the other numeric fields.
    virtual float progress() const = 0;
    virtual void setProgress(float value) = 0;
    virtual QString thumbnailFileLocalPath() const = 0;
    virtual void setThumbnailFileLocalPath(const QString &value) = 0;
    virtual QString fileURLPath() const = 0;
    virtual void setFileURLPath(const QString &value) = 0;
    virtual QString thumbnailFileURLPath() const = 0;
    virtual void setThumbnailFileURLPath(const QString &value) = 0;
};

using MessageModelPtr = QSharedPointer<IMessageModel>;
