#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// One key of the emotion keyboard: an emoji character, a still picture or an animated picture
// (a "big expression", sent as a message of its own).
class LumoEmotion
{
public:
    enum Type : unsigned { Emoji = 0, Picture = 1, Animated = 2 };

    LumoEmotion() = default;
    LumoEmotion(const QString &name, const QString &emotionId, const QString &emotionThumbnail,
        const QString &emotionOriginal, const QString &emotionOriginalURL, unsigned emotionType);

    unsigned emotionType = Emoji;
    QString emotionTitle; // shown under an animated picture; the text sent for a picture
    QString emotionId; // for an emoji, the emoji itself (what the input receives)
    QString emotionThumbnail; // the emoji, or the key picture's image name
    QString emotionOriginal; // the full picture's image name
    QString emotionOriginalURL;

    friend bool operator==(const LumoEmotion &, const LumoEmotion &) = default;
};
Q_DECLARE_METATYPE(LumoEmotion)

// One set of emotions, shown as pages of rows x columns keys. An element of `emotions` is a
// LumoEmotion, or an empty text standing for the delete key once the keyboard has taken the set.
class LumoEmotionManager
{
public:
    LumoEmotionManager(unsigned emotionType, int emotionRow, int emotionCol,
        const QList<LumoEmotion> &emotions, const QImage &tagImage = {});
    // Every text becomes an emoji emotion of that text.
    LumoEmotionManager(
        unsigned emotionType, int emotionRow, int emotionCol, const QStringList &emotions);

    unsigned emotionType;
    int emotionRow;
    int emotionCol;
    QVariantList emotions;
    QImage tagImage;

    int pageSize() const { return emotionRow * emotionCol; }
};

// The keyboard's link to the input bar.
class LMFaceDelegate
{
public:
    virtual ~LMFaceDelegate() = default;
    // An emoji key (`isDelete` false) or the delete key (`isDelete` true, `text` null).
    virtual void selectedFacialView(const QString &text, bool isDelete) = 0;
    virtual void sendFace() = 0;
    virtual void sendFaceWithEmotion(const LumoEmotion &emotion) = 0;
};
