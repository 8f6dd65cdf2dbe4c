#pragma once

#include <QSharedPointer>
#include <QWidget>

class QDCourse;
class QLabel;

// The home header's continue-learning strip: the picture, name (cut in the middle when long),
// class hours ("时长: N课时") and progress ("看到: N%") of the course the learner studied last.
// A tap anywhere on it reports `tapped`.
class ContinueLearningStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContinueLearningStrip)
public:
    explicit ContinueLearningStrip(QWidget *parent = nullptr);

    QSharedPointer<QDCourse> course() const { return m_course; }
    void setCourse(const QSharedPointer<QDCourse> &course);

    QLabel *pictureView() const { return m_picture; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *hoursLabel() const { return m_hours; }
    QLabel *progressLabel() const { return m_progress; }
    // The whole name, before it is cut to the label's width.
    QString fullName() const;

signals:
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layOut();

    QSharedPointer<QDCourse> m_course;
    QLabel *m_picture;
    QLabel *m_name;
    QLabel *m_hours;
    QLabel *m_progress;
    bool m_pressed = false;
};
