/*
 * Shows a course's slide images as a web page built from a bundled template, with a round button
 * that switches between slides and video. setImages keeps the entries and shows the button only
 * when there are any. Selecting the button creates the web view on first use, fills the template
 * with a script array of slide URLs and the current position, and posts CLICKPPTBUTTONNO, which
 * the video controller answers by hiding its bars. Deselecting it hides the page and posts
 * CLICKPPTBUTTONYES.
 */
#include "learning/slides/pptview.h"

#include "learning/slides/slideimageurl.h"
#include "platform/core/notificationcenter.h"
#include "platform/core/softassert.h"
#include "platform/web/apppages.h"
#include "platform/web/webview.h"
#include "shell/widgets/xbutton.h"

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QMouseEvent>

namespace {

constexpr int kButtonSide = 40;
constexpr int kButtonMargin = 20;
const QString kTemplate = QStringLiteral("ppt.html");

// `text` as a JavaScript string literal that may stand inside an HTML script element: JSON's
// escapes, and no '<' that could close the element or open a comment.
QString scriptString(const QString &text)
{
    QString json
        = QString::fromUtf8(QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2); // the array's brackets
    return json.replace(u'<', QStringLiteral("\\u003c"))
        .replace(QChar(0x2028), QStringLiteral("\\u2028"))
        .replace(QChar(0x2029), QStringLiteral("\\u2029"));
}

} // namespace

PPTView::PPTView(QWidget *parent)
    : QWidget(parent)
    , m_toggleButton(new XButton(this))
{
    m_toggleButton->setImageWithNames(
        {QStringLiteral("ic_navmenu_circle_normal"), QStringLiteral("ic_navmenu_movie_normal")});
    m_toggleButton->resize(kButtonSide, kButtonSide);
    auto *alpha = new QGraphicsOpacityEffect(m_toggleButton);
    alpha->setOpacity(0.8);
    m_toggleButton->setGraphicsEffect(alpha);
    m_toggleButton->hide(); // until there are slides
    connect(m_toggleButton, &XButton::clicked, this, &PPTView::onToggle);
}

PPTView::~PPTView() = default;

void PPTView::setImages(const QJsonArray &images)
{
    m_images.clear();
    for (const QJsonValue &entry : images)
        m_images << entry.toVariant().toString();
    m_toggleButton->setVisible(!m_images.isEmpty());
}

QString PPTView::slideScript(const QStringList &images)
{
    QString script = QStringLiteral("var slide = new Array();\n");
    // Two entries give "slide[0] = ...;" and "slide[1] = ...;", each URL taken from SlideImageUrl
    // and quoted by scriptString.
    for (qsizetype i = 0; i < images.size(); ++i) {
        script += QStringLiteral("slide[") + QString::number(i) + QStringLiteral("] = ")
            + scriptString(SlideImageUrl::forEntry(images[i])) + QStringLiteral(";\n");
    }
    return script;
}

QString PPTView::slidePageHtml() const
{
    QFile file(QStringLiteral(":/web/") + kTemplate);
    // If the bundled template cannot be opened, the page is an empty string.
    ZT_ASSERT(file.open(QIODevice::ReadOnly), return QString());
    QString html = QString::fromUtf8(file.readAll());
    html.replace(QStringLiteral("${slide}"), slideScript(m_images));
    // Only the exact text "_position_= 0" in the template is replaced; with any other spacing the
    // page keeps its default position.
    if (positionCallBack) {
        html.replace(QStringLiteral("_position_= 0"),
            QStringLiteral("_position_ = %1").arg(positionCallBack()));
    }
    return html;
}

void PPTView::onToggle()
{
    // The selection flips first, so a selected button means the slides are now on screen.
    m_toggleButton->setSelected(!m_toggleButton->isSelected());
    auto *center = NotificationCenter::defaultCenter();
    if (m_toggleButton->isSelected()) {
        ensureWebView()->show();
        center->post(QStringLiteral("CLICKPPTBUTTONNO"));
        // The page is rebuilt on every showing, so it picks up the position positionCallBack gives
        // at that moment.
        loadLocalHtml();
    } else {
        if (m_webView)
            m_webView->hide();
        center->post(QStringLiteral("CLICKPPTBUTTONYES"));
    }
}

void PPTView::loadLocalHtml()
{
    // Relative addresses of the page resolve among the bundled pages, beside the template.
    ensureWebView()->loadHtml(slidePageHtml(), AppPages::bundleUrl(kTemplate));
}

WebView *PPTView::ensureWebView()
{
    if (!m_webView) {
        m_webView = new WebView(this);
        m_webView->setScalesPageToFit(true);
        m_webView->setGeometry(rect());
        // Kept under the button, so the button stays visible and clickable over the page.
        m_webView->stackUnder(m_toggleButton);
    }
    return m_webView;
}

void PPTView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void PPTView::layoutSubviews()
{
    if (m_webView)
        m_webView->setGeometry(rect());
    // Sits 20 px from the right edge, its top 20 px below the middle. For a 400x300 panel that is
    // x = 400 - 20 - 40 = 340 and y = 150 + 20 = 170.
    m_toggleButton->move(
        width() - kButtonMargin - m_toggleButton->width(), height() / 2 + kButtonMargin);
}

void PPTView::mousePressEvent(QMouseEvent *event)
{
    // The video controller answers CLICKPPT by toggling its bars. Accepting the event keeps the
    // press from reaching the parent.
    NotificationCenter::defaultCenter()->post(QStringLiteral("CLICKPPT"));
    qCInfo(lcZhitu, "点击PPT按钮");
    event->accept();
}
