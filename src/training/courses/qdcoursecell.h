#pragma once

#include "kit/list/sxtableviewcell.h"

class QLabel;
class XButton;

// A row of a plan's course list: the course picture, name, class hours, the required tag and
// the micro-course mark. In the elective way the name carries " (必修)" or " (选修)" and a tick
// box stands at the right; a tap on it is reported as "onTapSelect" with the row.
class QDCourseCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDCourseCell)
public:
    using SXTableViewCell::SXTableViewCell;

    // What the list hands each row besides its course.
    struct Ext
    {
        bool selectable = false;
        bool ticked = false;
    };
    static QVariant makeExt(bool selectable, bool ticked);

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;

    QLabel *iconView() const { return m_iconView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *requireTagView() const { return m_requireTagView; }
    QLabel *emphasesImg() const { return m_emphasesImg; }
    // The tick box; hidden unless the list is in the elective way.
    XButton *tickButton() const { return m_tickButton; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRow();

    QLabel *m_iconView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_requireTagView = nullptr;
    QLabel *m_emphasesImg = nullptr;
    XButton *m_tickButton = nullptr;
};
Q_DECLARE_METATYPE(QDCourseCell::Ext)
