#pragma once

#include <QPlainTextEdit>

// A multi-line text view that shows a grey placeholder while it is empty (the feedback form,
// the post editor, the reply box).
class PlaceholderTextView final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderTextView)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor)
public:
    explicit PlaceholderTextView(QWidget *parent = nullptr);

    QString placeholder() const { return placeholderText(); }
    void setPlaceholder(const QString &text) { setPlaceholderText(text); }
    QColor placeholderColor() const;
    void setPlaceholderColor(const QColor &color);

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
};
