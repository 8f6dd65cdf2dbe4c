#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class QTextLayout;

// The text of a text bubble, drawn as plain text (a peer's text never becomes markup) and
// word-wrapped as a label would draw it. The lines are laid out once per text and width and
// kept: a cell reused for the same message, and every repaint, draw from the same layout.
class MessageTextView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageTextView)
public:
    explicit MessageTextView(QWidget *parent = nullptr);
    ~MessageTextView() override;

    QString text() const { return m_text; }
    // The same text again keeps the lines already laid out.
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The width the widest line needs when the text wraps at `wrapWidth`; the lines laid out
    // for it are the ones drawn later, as long as the view is at least that wide.
    double naturalWidth(double wrapWidth);

    // How many times any text view laid its text out (benchmarks and tests).
    static int layoutsMade();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool fitsWidth(double width) const;
    void layOut(double wrapWidth);

    QString m_text;
    QColor m_color = Qt::black;
    std::unique_ptr<QTextLayout> m_layout;
    double m_wrapWidth = 0;
    double m_naturalWidth = 0;
    double m_textHeight = 0;
};
