/*
 * Builds the chat bar's text input on QTextEdit. Inline pictures are image resources the document
 * holds under an "attachment:" address. insertEmotionText puts them in, and
 * textWithAttachmentNames reads them back out as their image names. deleteBackward removes one
 * grapheme at a time, so an emoji sequence or a picture goes as a whole. The key and focus
 * overrides turn Return and focus changes into signals, and measuredHeight reports the height the
 * text needs at the current width.
 */
#include "chat/kit/toolbar/lumotextview.h"

#include "chat/kit/emotion/emojifont.h"
#include "chat/kit/emotion/lumoemotionescape.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cmath>

namespace {

constexpr int kFontSize = 16;
// Where the placeholder starts inside the viewport; its x is also taken off the width the
// placeholder may use before it is elided.
const QPointF kPlaceHolderOrigin(10, 7);

// Pictures are stored in the document under their image names.
QUrl attachmentUrl(const QString &imageName)
{
    // textWithAttachmentNames reads back the path of this address, which is the image name passed
    // in here.
    return QUrl(QStringLiteral("attachment:") + imageName);
}

} // namespace

LumoTextView::LumoTextView(const QRect &frame, QWidget *parent)
    : QTextEdit(parent)
    , m_placeHolderTextColor(Qt::lightGray)
{
    setGeometry(frame);
    setAcceptRichText(false); // pasted text keeps its line breaks but no formatting
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font = withColourEmoji(this->font());
    font.setPixelSize(kFontSize);
    setFont(font);
    // The document gets the same font, so it lays out and measures text in the size the widget
    // shows.
    document()->setDefaultFont(font);
    setTextColor(Qt::black);
    setAlignment(Qt::AlignLeft);
    // The placeholder is drawn over the empty text, so redraw on every change.
    connect(this, &QTextEdit::textChanged, viewport(), qOverload<>(&QWidget::update));
}

LumoTextView::~LumoTextView() = default;

void LumoTextView::setPlaceHolder(const QString &placeHolder)
{
    if (placeHolder == m_placeHolder)
        return;
    QString shown = placeHolder;
    // A 40-character placeholder is over 33, so it keeps its first 25 characters, trimmed, then
    // "..." (28 in all).
    if (shown.size() > maxCharactersPerLine())
        shown = shown.left(maxCharactersPerLine() - 8).trimmed() + QStringLiteral("...");
    m_placeHolder = shown;
    viewport()->update();
}

void LumoTextView::setPlaceHolderTextColor(const QColor &color)
{
    if (color == m_placeHolderTextColor)
        return;
    m_placeHolderTextColor = color;
    viewport()->update();
}

int LumoTextView::numberOfLinesForMessage(const QString &text)
{
    // Length-only estimate: 0 to 32 characters give 1 line, 33 give 2, 66 give 3; line breaks and
    // glyph widths are not counted.
    return int(text.size()) / maxCharactersPerLine() + 1;
}

void LumoTextView::setText(const QString &text)
{
    setPlainText(text);
    // Leaves the caret after the new text, so typing goes on at the end.
    moveCursor(QTextCursor::End);
}

QString LumoTextView::textWithAttachmentNames() const
{
    QString out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Blocks are joined with '\n', so multi-line text keeps its breaks; the first block gets
        // none before it.
        if (block != document()->begin())
            out += QChar(u'\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QString name = QUrl(format.toImageFormat().name()).path();
                // One fragment may hold several copies of the same picture.
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    out += name;
            } else {
                out += fragment.text();
            }
        }
    }
    return out;
}

void LumoTextView::insertEmotionText(const EmotionText &text)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat plain = cursor.charFormat();
    // If the character before the cursor is a picture, its image format is dropped, so the next
    // text is not inserted as an image.
    if (plain.isImageFormat())
        plain = QTextCharFormat();
    if (text.font)
        plain.setFont(*text.font);
    for (const EmotionText::Run &run : text.runs) {
        if (run.attachment) {
            const QUrl url = attachmentUrl(run.attachment->imageName);
            document()->addResource(QTextDocument::ImageResource, url, run.attachment->image);
            QTextImageFormat image;
            image.setName(url.toString());
            // Each picture is a square as tall as a line of the text's font, so it sits in the
            // line like one more character.
            const qreal side = QFontMetricsF(plain.font()).height();
            image.setWidth(side);
            image.setHeight(side);
            cursor.insertImage(image);
        } else {
            cursor.insertText(run.text, plain);
        }
    }
    // Putting the moved cursor back leaves the caret after the last inserted run.
    setTextCursor(cursor);
}

bool LumoTextView::deleteBackward()
{
    const QString plain = toPlainText();
    const int location = selectionLocation();
    // Each picture is one character in the plain text, so plain-text positions match document
    // positions; at position 0 there is nothing to delete.
    if (location <= 0 || location > plain.size())
        return false;
    // Grapheme boundaries treat an emoji with its modifiers as one unit, and a picture's
    // replacement character as a unit of its own.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, plain);
    graphemes.setPosition(location);
    const qsizetype start = graphemes.toPreviousBoundary();
    if (start < 0 || start >= location)
        return false;
    // Only the grapheme before the selection's start is removed; the new cursor drops any
    // selection and leaves the caret where the grapheme began.
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(location, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

int LumoTextView::selectionLocation() const
{
    return textCursor().selectionStart();
}

int LumoTextView::measuredHeight() const
{
    QTextDocument *doc = document();
    // The document is laid out at the viewport's width first, so the height follows the wrapping
    // the user sees.
    doc->setTextWidth(viewport()->width());
    // Chrome is the frame around the viewport: a 36-high view with a 28-high viewport adds 8.
    const qreal chrome = height() - viewport()->height();
    return int(std::ceil(doc->size().height() + chrome));
}

void LumoTextView::keyPressEvent(QKeyEvent *event)
{
    // Both Return and keypad Enter are swallowed, so the keyboard never types a line break; only
    // the signal goes out.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit returnPressed();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void LumoTextView::focusInEvent(QFocusEvent *event)
{
    // The first signal comes before the base class takes focus and the second after it.
    emit editingWillBegin();
    QTextEdit::focusInEvent(event);
    emit editingDidBegin();
}

void LumoTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    emit editingDidEnd();
}

void LumoTextView::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    // A document holding only a picture is not empty, so it shows no placeholder either.
    if (!document()->isEmpty() || m_placeHolder.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(m_placeHolderTextColor);
    const QRectF box(kPlaceHolderOrigin, QSizeF(viewport()->rect().size()));
    // A 300-wide viewport leaves 290 points for the elided placeholder.
    const QString shown = painter.fontMetrics().elidedText(
        m_placeHolder, Qt::ElideRight, int(box.width() - kPlaceHolderOrigin.x()));
    painter.drawText(box, int(alignment()) | Qt::AlignTop | Qt::TextSingleLine, shown);
}
