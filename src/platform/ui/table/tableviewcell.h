#pragma once

#include "platform/ui/table/reusableview.h"

#include <QPixmap>

// A table row. The default content is an optional image, a title and (in the subtitle style) a
// smaller grey detail line below it; the cell paints them itself, so a plain cell costs one
// widget. Subclasses add their own child widgets or painting.
class TableViewCell : public ReusableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableViewCell)
public:
    enum class Style { Default, Subtitle };

    explicit TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    Style style() const { return m_style; }

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString detailText() const { return m_detailText; }
    void setDetailText(const QString &text);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);

    void prepareForReuse() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Paints the default content (image, text, detail); subclasses that paint more call it.
    void paintContent(QPainter &painter);

private:
    Style m_style;
    QString m_text;
    QString m_detailText;
    QPixmap m_image;
};

// Title of a section header or footer, painted in the table's style.
class TableViewHeaderFooterView final : public ReusableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableViewHeaderFooterView)
public:
    explicit TableViewHeaderFooterView(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
