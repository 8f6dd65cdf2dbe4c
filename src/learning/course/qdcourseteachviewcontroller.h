#pragma once

#include "api/model/course.h"
#include "shell/screens/qdviewcontroller.h"

#include <QPointer>
#include <QSharedPointer>

class WebView;

// The third page of the course screen ("讲师介绍"): the teacher's picture, name and introduction
// as a small web page. The name and the picture's address are shown as text; the introduction
// keeps the server's markup but runs none of its script.
class QDCourseTeachViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDCourseTeachViewController)
    Q_PROPERTY(QSharedPointer<QDTeacher> teacher READ teacher WRITE setTeacher)
public:
    explicit QDCourseTeachViewController(QWidget *parent = nullptr);
    ~QDCourseTeachViewController() override;

    QSharedPointer<QDTeacher> teacher() const { return m_teacher; }
    // Set before the page loads.
    void setTeacher(const QSharedPointer<QDTeacher> &teacher) { m_teacher = teacher; }

    WebView *webView() const { return m_webView; }

    // The page made of a teacher (an empty one without a teacher).
    static QString pageHtml(const QDTeacher *teacher);

    void fillData();

protected:
    void viewDidLoad() override;

private:
    QSharedPointer<QDTeacher> m_teacher;
    WebView *m_webView = nullptr; // a child of the screen
};
