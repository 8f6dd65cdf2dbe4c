#pragma once

#include <QPlainTextEdit>

// A text input that grows with its text from `minimumLines` to `maximumLines` lines and
// scrolls beyond that (the reply bar's input). It fixes its own height; the bar that holds it
// follows heightChanged().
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

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

    // The number of lines the text takes at the current width (at least 1).
    int visualLineCount() const;
    // The height for `lines` lines, frame and margins included.
    int heightForLines(int lines) const;

signals:
    void heightChanged(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHeight();

    int m_minLines = 1;
    int m_maxLines = 4;
    bool m_updating = false;
};
