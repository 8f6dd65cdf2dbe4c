#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Base of the cells that table and collection views recycle: it carries the reuse identifier and
// the selected and highlighted states. The owning view reparents it into its viewport, so a cell
// is made without a parent.
class ReusableView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReusableView)
public:
    explicit ReusableView(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }

    // Called by the owning view when the cell goes back to its reuse queue.
    virtual void prepareForReuse();

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    // Painted under the content while selected or highlighted; an invalid colour paints nothing.
    QColor selectedBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectedBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The background colour that shows now (selection included).
    QColor currentBackground() const;

private:
    QString m_reuseIdentifier;
    QColor m_selectedBackgroundColor;
    QColor m_backgroundColor = Qt::white;
    bool m_selected = false;
    bool m_highlighted = false;
};
