#pragma once

#include <QString>
#include <QWidget>

// One column of an SWColumnView. Cells with a reuse identifier are kept when they scroll out
// and handed out again by dequeueReusableCellWithIdentifier().
class SWColumnViewCell : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SWColumnViewCell)
public:
    explicit SWColumnViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // The column the cell shows.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    // Called when the cell is handed out again, and when it scrolls out of the loaded range.
    virtual void prepareForReuse() { }
    virtual void prepareForRecycle() { }

private:
    QString m_reuseIdentifier;
    int m_index = -1;
};
