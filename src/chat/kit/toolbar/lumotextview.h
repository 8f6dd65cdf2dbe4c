#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>

struct EmotionText;

// The chat bar's text input: plain text with inline pictures (emotions), a grey placeholder
// while it is empty, and Return reported instead of typed. It tells its bar when editing begins
// and ends, and every change of its text.
class LumoTextView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoTextView)
    Q_PROPERTY(QString placeHolder READ placeHolder WRITE setPlaceHolder)
    Q_PROPERTY(QColor placeHolderTextColor READ placeHolderTextColor WRITE setPlaceHolderTextColor)
public:
    explicit LumoTextView(const QRect &frame, QWidget *parent = nullptr);
    ~LumoTextView() override;

    QString placeHolder() const { return m_placeHolder; }
    // A text longer than one line's worth of characters is cut and ends in "...".
    void setPlaceHolder(const QString &placeHolder);
    QColor placeHolderTextColor() const { return m_placeHolderTextColor; }
    void setPlaceHolderTextColor(const QColor &color);

    // Characters that fit on one line of a phone's input.
    static int maxCharactersPerLine() { return 33; }
    static int numberOfLinesForMessage(const QString &text);
    int numberOfLinesOfText() const { return numberOfLinesForMessage(text()); }

    // The plain text; each inline picture counts as one object-replacement character.
    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    // The text with every inline picture written as its image name.
    QString textWithAttachmentNames() const;
    // Inserts runs of text and pictures at the cursor.
    void insertEmotionText(const EmotionText &text);
    // Deletes the whole character (an emoji with its modifiers, a picture) that ends at the
    // cursor; nothing at the start of the text. Returns whether anything went.
    bool deleteBackward();
    // The selection's start, in UTF-16 units.
    int selectionLocation() const;

    // The height the text needs at the current width, frame included, rounded up.
    int measuredHeight() const;

signals:
    // Focus is arriving (the phone's "should begin editing"), then has arrived.
    void editingWillBegin();
    void editingDidBegin();
    void editingDidEnd();
    // Return or Enter was pressed; no line break is typed.
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_placeHolder;
    QColor m_placeHolderTextColor;
};
