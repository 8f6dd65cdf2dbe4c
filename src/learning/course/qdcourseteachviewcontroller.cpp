/*
 * Shows the teacher's introduction as a small page in a WebView created in viewDidLoad. pageHtml
 * builds the page from a teacher, fillData loads it, and the screen reports its content as loaded
 * when the web view finishes loading. setTeacher only stores the teacher, so one set after loading
 * shows once fillData is called.
 */
#include "learning/course/qdcourseteachviewcontroller.h"

#include "platform/web/webview.h"

#include <QVBoxLayout>

namespace {

// Markup of the introduction renders, but nothing in it runs or loads besides pictures and
// styles: no script, no frame, no plug-in.
const QString kPolicy
    = QStringLiteral("<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; "
                     "img-src http: https: data:; style-src 'unsafe-inline'\">");

// Text for an element or a single-quoted attribute.
QString escaped(const QString &text)
{
    // toHtmlEscaped does not escape the single quote, and the values sit in single-quoted
    // attributes, so it becomes &#39;: "O'Neil" turns into "O&#39;Neil".
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

} // namespace

QDCourseTeachViewController::QDCourseTeachViewController(QWidget *parent)
    : QDViewController(parent)
{
    setLoadsContent(true);
}

QDCourseTeachViewController::~QDCourseTeachViewController() = default;

void QDCourseTeachViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    m_webView = new WebView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    // The screen counts as loaded when the web view's load finishes, not when the view is created.
    connect(m_webView, &WebView::loadFinished, this, &ViewController::markContentLoaded);
    fillData();
}

QString QDCourseTeachViewController::pageHtml(const QDTeacher *teacher)
{
    // Without a teacher all three values are empty, so the page still builds, just with an empty
    // picture and name.
    const QString picture = teacher ? teacher->image_url.toString(QUrl::FullyEncoded) : QString();
    const QString name = teacher ? teacher->name : QString();
    const QString desc = teacher ? teacher->desc : QString();
    // The policy goes first in the head, so it governs all of the body's markup, including the
    // introduction, which is inserted without escaping.
    return QStringLiteral("<html><head><meta charset='utf-8'>") + kPolicy
        + QStringLiteral("</head><body style='background:#fff'><div><span style='float:left;"
                         "text-align:center;padding-right:5px;padding-bottom:2px;'><img src='")
        + escaped(picture)
        + QStringLiteral("' style='max-width:150px;max-height:150px;margin-bottom:4px;'><br/>"
                         "<span>")
        + escaped(name) + QStringLiteral("</span></span>") + desc
        + QStringLiteral("</div></body></html>");
}

void QDCourseTeachViewController::fillData()
{
    // The web view exists only after viewDidLoad; a call before that does nothing.
    if (m_webView)
        m_webView->loadHtml(pageHtml(m_teacher.data()));
}
