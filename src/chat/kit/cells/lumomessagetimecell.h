/*
 * Declares the time separator row. It is final, its reuse identifier defaults to the shared time
 * identifier, and the title is kept as a copy returned by title().
 */
#pragma once

#include "platform/ui/table/tableviewcell.h"

class QLabel;

// A time separator row: one centred line of grey text.
class LumoMessageTimeCell final : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoMessageTimeCell)
public:
    explicit LumoMessageTimeCell(
        const QString &reuseIdentifier = cellIdentifier(), QWidget *parent = nullptr);

    static QString cellIdentifier();

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_titleLabel; }
    void setTitleLabelFont(const QFont &font);
    void setTitleLabelColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    // Owned by the cell as a Qt child and created in the constructor, so it is never null.
    QLabel *m_titleLabel;
};
