/*
 * Constructs keyboard keys and key sets. A set keeps its emotions wrapped in QVariant, so its list
 * can also hold entries that are not LumoEmotion values.
 */
#include "chat/kit/emotion/lumoemotion.h"

LumoEmotion::LumoEmotion(const QString &name, const QString &emotionId,
    const QString &emotionThumbnail, const QString &emotionOriginal,
    const QString &emotionOriginalURL, unsigned emotionType)
    : emotionType(emotionType)
    , emotionTitle(name)
    , emotionId(emotionId)
    , emotionThumbnail(emotionThumbnail)
    , emotionOriginal(emotionOriginal)
    , emotionOriginalURL(emotionOriginalURL)
{ }

LumoEmotionManager::LumoEmotionManager(unsigned emotionType, int emotionRow, int emotionCol,
    const QList<LumoEmotion> &emotions, const QImage &tagImage)
    : emotionType(emotionType)
    , emotionRow(emotionRow)
    , emotionCol(emotionCol)
    , tagImage(tagImage)
{
    for (const LumoEmotion &emotion : emotions)
        this->emotions.append(QVariant::fromValue(emotion));
}

LumoEmotionManager::LumoEmotionManager(
    unsigned emotionType, int emotionRow, int emotionCol, const QStringList &emotions)
    : emotionType(emotionType)
    , emotionRow(emotionRow)
    , emotionCol(emotionCol)
{
    // Each text becomes the id, thumbnail and original, with no title or URL. The set's
    // emotionType is stored as given, whatever it is, and tagImage stays null.
    for (const QString &text : emotions)
        this->emotions.append(
            QVariant::fromValue(LumoEmotion({}, text, text, text, {}, LumoEmotion::Emoji)));
}
