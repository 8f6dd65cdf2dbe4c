#pragma once

#include <QPlainTextEdit>

// A text input that grows with its text from `minimumLines` to `maximumLines` lines (and never
// past maximumHeight(), when one is set) and scrolls beyond that (the reply bar's input). It
// fixes its own height; the bar that holds it follows heightWillChange() / heightChanged().
// With setReturnKeySends(true), Return and Enter insert no line break and emit returnPressed().
class GrowingTextView final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GrowingTextView)
public:
    explicit GrowingTextView(QWidget *parent = nullptr);

    int minimumLines() const { return m_minLines; }
    int maximumLines() const { return m_maxLines; }
    // Clamped so that 1 <= minimum <= maximum.
    void setLineRange(int minimumLines, int maximumLines);

    // A cap on the height in pixels, frame included; 0 (the default) means none.
    int maximumHeight() const { return m_maxHeight; }
    void setMaximumTextHeight(int height);

    bool returnKeySends() const { return m_returnSends; }
    void setReturnKeySends(bool sends) { m_returnSends = sends; }

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

    // The number of lines the text takes at the current width (at least 1).
    int visualLineCount() const;
    // The height for `lines` lines, frame and margins included.
    int heightForLines(int lines) const;

signals:
    void heightWillChange(int height);
    void heightChanged(int height);
    void returnPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateHeight();

    int m_minLines = 1;
    int m_maxLines = 4;
    int m_maxHeight = 0;
    bool m_returnSends = false;
    bool m_updating = false;
};
