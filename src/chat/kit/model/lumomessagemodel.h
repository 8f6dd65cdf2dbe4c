#pragma once

#include "chat/kit/model/imessagemodel.h"

// Whether a voice message's extension carries the "played" mark (true, or a non-zero number).
bool isPlayedMark(const QJsonObject &ext);

// The display model of one message, built once from it: direction, kind, the text with emoji,
// the row picture's size (from the file's header; the picture itself arrives later, decoded off
// the main thread by the row, or at once when it is cached), location, voice length and played
// mark, file name and size text. A picture's full photo is not held: viewing reads its file. A
// fresh model has no row height yet (-1).
class LumoMessageModel final : public IMessageModel
{
public:
    explicit LumoMessageModel(const MessagePtr &message);

    MessagePtr message() const override { return m_message; }
    QString messageId() const override;
    MessageStatus messageStatus() const override;
    BodyKind bodyType() const override { return m_firstMessageBody.kind; }
    QString fileLocalPath() const override;

    const MessageBody &firstMessageBody() const { return m_firstMessageBody; }
    ChatType messageType() const;
    double fileSize() const { return m_fileSize; }
    void setFileSize(double bytes) { m_fileSize = bytes; }

    double cellHeight() const override { return m_cellHeight; }
    void setCellHeight(double value) override { m_cellHeight = value; }
    bool isMessageRead() const override;
    void setIsMessageRead(bool value) override { m_isMessageReadOwn = value; }
    bool isSender() const override { return m_isSender; }
    void setIsSender(bool value) override { m_isSender = value; }
    QString nickname() const override { return m_nickname; }
    void setNickname(const QString &value) override { m_nickname = value; }
    QString avatarURLPath() const override { return m_avatarURLPath; }
    void setAvatarURLPath(const QString &value) override { m_avatarURLPath = value; }
    QImage avatarImage() const override { return m_avatarImage; }
    void setAvatarImage(const QImage &value) override { m_avatarImage = value; }
    QString text() const override { return m_text; }
    void setText(const QString &value) override { m_text = value; }
    EmotionText attrBody() const override { return m_attrBody; }
    void setAttrBody(const EmotionText &value) override { m_attrBody = value; }
    QString failImageName() const override { return m_failImageName; }
    void setFailImageName(const QString &value) override { m_failImageName = value; }
    QSizeF imageSize() const override { return m_imageSize; }
    void setImageSize(const QSizeF &value) override { m_imageSize = value; }
    QSizeF thumbnailImageSize() const override { return m_thumbnailImageSize; }
    void setThumbnailImageSize(const QSizeF &value) override { m_thumbnailImageSize = value; }
    QImage image() const override { return m_image; }
    void setImage(const QImage &value) override { m_image = value; }
    QImage thumbnailImage() const override { return m_thumbnailImage; }
    void setThumbnailImage(const QImage &value) override { m_thumbnailImage = value; }
    QString address() const override { return m_address; }
    void setAddress(const QString &value) override { m_address = value; }
    double latitude() const override { return m_latitude; }
    void setLatitude(double value) override { m_latitude = value; }
    double longitude() const override { return m_longitude; }
    void setLongitude(double value) override { m_longitude = value; }
    bool isMediaPlaying() const override { return m_isMediaPlaying; }
    void setIsMediaPlaying(bool value) override { m_isMediaPlaying = value; }
    bool isMediaPlayed() const override { return m_isMediaPlayed; }
    void setIsMediaPlayed(bool value) override { m_isMediaPlayed = value; }
    double mediaDuration() const override { return m_mediaDuration; }
    void setMediaDuration(double value) override { m_mediaDuration = value; }
    QString fileIconName() const override { return m_fileIconName; }
    void setFileIconName(const QString &value) override { m_fileIconName = value; }
    QString fileName() const override { return m_fileName; }
    void setFileName(const QString &value) override { m_fileName = value; }
    QString fileSizeDes() const override { return m_fileSizeDes; }
    void setFileSizeDes(const QString &value) override { m_fileSizeDes = value; }
    float progress() const override { return m_progress; }
    void setProgress(float value) override { m_progress = value; }
    QString thumbnailFileLocalPath() const override { return m_thumbnailFileLocalPath; }
    void setThumbnailFileLocalPath(const QString &value) override
    {
        m_thumbnailFileLocalPath = value;
    }
    QString fileURLPath() const override { return m_fileURLPath; }
    void setFileURLPath(const QString &value) override { m_fileURLPath = value; }
    QString thumbnailFileURLPath() const override { return m_thumbnailFileURLPath; }
    void setThumbnailFileURLPath(const QString &value) override { m_thumbnailFileURLPath = value; }

    // A new image of `image`'s size times `scale`.
    static QImage scaleImage(const QImage &image, float scale);
    // "512.000000B", "1.00kB", "1024.00kB", "1.00MB"; null from 2,111,832,064 bytes on.
    static QString fileSizeDescription(double bytes);

private:
    MessagePtr m_message;
    MessageBody m_firstMessageBody;
    double m_fileSize = 0;
    double m_cellHeight = -1;
    bool m_isMessageReadOwn = false; // stored, never read: the message's mark answers
    bool m_isSender = false;
    QString m_nickname;
    QString m_avatarURLPath;
    QImage m_avatarImage;
    QString m_text;
    EmotionText m_attrBody;
    QString m_failImageName;
    QSizeF m_imageSize;
    QSizeF m_thumbnailImageSize;
    QImage m_image;
    QImage m_thumbnailImage;
    QString m_address;
    double m_latitude = 0;
    double m_longitude = 0;
    bool m_isMediaPlaying = false;
    bool m_isMediaPlayed = false;
    double m_mediaDuration = 0;
    QString m_fileIconName;
    QString m_fileName;
    QString m_fileSizeDes;
    float m_progress = 0;
    QString m_thumbnailFileLocalPath;
    QString m_fileURLPath;
    QString m_thumbnailFileURLPath;
};
