#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

// A row of titled segments of which at most one is selected, drawn as the phone draws it: a
// rounded frame in the tint colour, the selected segment filled with the tint and titled white.
//
// A tap on another segment selects it and reports valueChanged(index); setting the selection
// from code reports nothing, so a screen can follow another control without a loop.
class SegmentedControl : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentedControl)
    Q_PROPERTY(int selectedSegmentIndex READ selectedSegmentIndex WRITE setSelectedSegmentIndex)
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);

    int numberOfSegments() const { return int(m_titles.size()); }
    QString titleForSegment(int index) const { return m_titles.value(index); }
    void setTitles(const QStringList &titles);

    // kNoSegment when nothing is selected; an index out of range selects nothing.
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    // Titles of the segments that are not selected; the tint colour unless set.
    QColor unselectedTitleColor() const;
    void setUnselectedTitleColor(const QColor &color);

    // The frame of a segment in the control's coordinates.
    QRect segmentRect(int index) const;
    int segmentAt(QPoint pos) const;

    QSize sizeHint() const override;

signals:
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectByUser(int index);

    QStringList m_titles;
    int m_selected = kNoSegment;
    int m_pressed = kNoSegment;
    QColor m_tint;
    QColor m_unselectedTitle;
};
