/*
 * Supplies fonts for emoji: a fixed emoji family mapped once per process to Noto Color Emoji, and
 * a copy of any font with that colour font behind it.
 */
#include "chat/kit/emotion/emojifont.h"

#include <QStringList>

#include <mutex>

QFont emojiFont(int pixelSize)
{
    static std::once_flag substituted;
    std::call_once(substituted, [] {
        QFont::insertSubstitution(
            QStringLiteral("AppleColorEmoji"), QStringLiteral("Noto Color Emoji"));
    });
    QFont font(QStringLiteral("AppleColorEmoji"));
    font.setPixelSize(pixelSize);
    return font;
}

QFont withColourEmoji(const QFont &font)
{
    QFont out = font;
    out.setFamilies({font.family(), QStringLiteral("Noto Color Emoji")});
    return out;
}
