#pragma once

#include "training/text/attributedtext.h"

#include <QWidget>

// A label that draws an AttributedText: its font, its coloured runs, the rest in the label's
// text colour, wrapped at the label's width and left-aligned, vertically centred.
class AttributedLabel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttributedLabel)
    // Read by name, as a QLabel's, by whatever looks for a widget by what it says.
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit AttributedLabel(QWidget *parent = nullptr);

    const AttributedText &attributedText() const { return m_text; }
    void setAttributedText(const AttributedText &text);
    // Plain text in the label's font; an empty text clears the label.
    void setText(const QString &text);
    QString text() const { return m_text.text; }

    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out at `width`; answers the height it takes.
    qreal layoutText(QTextLayout &layout, qreal width) const;

    AttributedText m_text;
    QColor m_color = Qt::black;
};
