/*
 * Turns message text into runs of plain text and inline pictures. The shared instance holds a
 * pattern for emotion keys, a key-to-image-name map and an image lookup, all set before use. Each
 * match becomes a picture run when the lookup finds an image; otherwise it becomes a bracketed
 * word read from EmotionTextMapList.plist.
 */
#include "chat/kit/emotion/lumoemotionescape.h"

#include "chat/kit/kitresources.h"
#include "platform/core/appdirs.h"
#include "platform/foundation/propertylist.h"

#include <QRegularExpression>

QRectF LMTextAttachment::attachmentBounds(qreal lineFragmentHeight)
{
    // A square as tall as the line, offset by -3 on the y axis.
    return QRectF(0, -3, lineFragmentHeight, lineFragmentHeight);
}

QString EmotionText::plainText() const
{
    QString out;
    for (const Run &run : runs)
        out += run.attachment ? run.attachment->imageName : run.text;
    return out;
}

LumoEmotionEscape::LumoEmotionEscape()
    : m_imageLookup(&kitImage)
{ }

LumoEmotionEscape *LumoEmotionEscape::sharedInstance()
{
    // Created once on first use, with thread-safe static initialisation, and never deleted.
    static LumoEmotionEscape *const instance = new LumoEmotionEscape;
    return instance;
}

void LumoEmotionEscape::setLumoEmotionEscapePattern(const QString &pattern)
{
    m_urlPattern = pattern;
}

void LumoEmotionEscape::setLumoEmotionEscapeDictionary(const QVariantMap &dictionary)
{
    m_dict = dictionary;
}

void LumoEmotionEscape::setImageLookup(std::function<QImage(const QString &)> lookup)
{
    // An empty function restores the kit image lookup, so there is always a lookup to call.
    m_imageLookup = lookup ? std::move(lookup) : std::function<QImage(const QString &)>(&kitImage);
}

EmotionText LumoEmotionEscape::attributtedStringFromText(const QString &text) const
{
    EmotionText out;
    const QRegularExpression pattern(m_urlPattern, QRegularExpression::CaseInsensitiveOption);
    // An empty or invalid pattern leaves the whole text as one plain run.
    if (m_urlPattern.isEmpty() || !pattern.isValid()) {
        out.runs.append({text, std::nullopt});
        return out;
    }
    qsizetype at = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Zero-length matches are skipped, because they would add picture runs without consuming
        // any text.
        if (match.capturedLength() == 0)
            continue;
        if (match.capturedStart() > at)
            out.runs.append({text.mid(at, match.capturedStart() - at), std::nullopt});
        const QString span = match.captured();
        LMTextAttachment attachment;
        attachment.imageName = span;
        const QString mapped = m_dict.value(span).toString();
        // A key that is not in the dictionary is looked up as an image name itself.
        const QString imageName = mapped.isEmpty() ? span : mapped;
        const QImage image = m_imageLookup(imageName);
        if (!image.isNull()) {
            attachment.image = image;
            out.runs.append({QString(), attachment});
        } else {
            const QString word = getEmojiTextByKey(span);
            // With no image, the key shows as its text in brackets, or as the fixed placeholder
            // when the plist has no string for it. For example, "hi" + key + "!" gives the runs
            // "hi", the bracketed word and "!".
            out.runs.append(
                {word.isNull() ? QStringLiteral("[表情]") : u'[' + word + u']', std::nullopt});
        }
        at = match.capturedEnd();
    }
    if (at < text.size())
        out.runs.append({text.mid(at), std::nullopt});
    return out;
}

EmotionText LumoEmotionEscape::attStringFromTextForChatting(
    const QString &text, const QFont *font) const
{
    EmotionText out = attributtedStringFromText(text);
    if (font)
        out.font = *font;
    return out;
}

EmotionText LumoEmotionEscape::attStringFromTextForInputView(
    const QString &text, const QFont *font) const
{
    return attStringFromTextForChatting(text, font);
}

QString LumoEmotionEscape::getEmojiTextByKey(const QString &key) const
{
    // Read on every call: the file may change while the app runs, and nothing here writes it.
    const QVariant map = PropertyList::readFile(
        AppDirs::documentDir() + QStringLiteral("/EmotionTextMapList.plist"));
    const QVariant value = map.toMap().value(key);
    // A missing key or a non-string value gives a null string, which the caller tests with isNull.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString LumoEmotionEscape::getEmojiImageNameByKey(const QString &) const
{
    return {};
}
