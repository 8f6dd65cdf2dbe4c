#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// An inline picture standing for a span of text; the input bar turns it back into its
// `imageName` when it sends.
class LMTextAttachment final
{
public:
    QString imageName;
    QImage image;

    // A square picture of the line's height, lowered 3 points.
    static QRectF attachmentBounds(qreal lineFragmentHeight);
};

// A text as runs of plain text and inline pictures, with an optional font over the whole.
struct EmotionText
{
    struct Run
    {
        QString text; // when there is no attachment
        std::optional<LMTextAttachment> attachment;
    };
    QList<Run> runs;
    std::optional<QFont> font;

    // The text with every picture written as its image name.
    QString plainText() const;
};

// Turns the spans of a text that match a pattern into inline pictures, or into bracketed words
// from the map file "EmotionTextMapList.plist" in the Documents folder. Without a pattern (the
// app sets none) texts pass through unchanged apart from the font.
class LumoEmotionEscape final
{
public:
    static LumoEmotionEscape *sharedInstance();

    void setLumoEmotionEscapePattern(const QString &pattern);
    void setLumoEmotionEscapeDictionary(const QVariantMap &dictionary);
    QString urlPattern() const { return m_urlPattern; }

    EmotionText attributtedStringFromText(const QString &text) const;
    EmotionText attStringFromTextForChatting(const QString &text, const QFont *font) const;
    EmotionText attStringFromTextForInputView(const QString &text, const QFont *font) const;
    // The display word of a span, read afresh from the map file; null when none.
    QString getEmojiTextByKey(const QString &key) const;
    QString getEmojiImageNameByKey(const QString &key) const; // always null

    // Where the pictures of spans are looked up (the kit's resources by default); a test may
    // give its own.
    void setImageLookup(std::function<QImage(const QString &name)> lookup);

private:
    LumoEmotionEscape();

    QString m_urlPattern;
    QVariantMap m_dict;
    std::function<QImage(const QString &)> m_imageLookup;
};
