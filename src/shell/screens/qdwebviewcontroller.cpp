/*
 * Sets up the web page screen in viewDidLoad. An empty URL leaves the screen blank. A URL the base
 * policy refuses shows the error without ever creating a WebView. Any other URL gets a full-size
 * WebView that clears the error when a load starts and shows "网页无法打开" on refusal or on a failed
 * load.
 */
#include "shell/screens/qdwebviewcontroller.h"

#include "platform/web/webview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"

#include <QVBoxLayout>

namespace {
const QString kCannotOpen = QStringLiteral("网页无法打开");
} // namespace

QDWebViewController::QDWebViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDWebViewController::~QDWebViewController() = default;

bool QDWebViewController::isLoading() const
{
    // This is false until viewDidLoad creates the web view, and stays false on screens that never
    // create one.
    return m_webView && m_webView->isLoading();
}

QString QDWebViewController::pageName() const
{
    // A name set on this screen wins; otherwise the class's fixed name from the table is used.
    return m_pageName.isEmpty() ? QDViewController::pageName() : m_pageName;
}

void QDWebViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    if (m_url.isEmpty())
        return;
    // An address no web view may open never starts the engine.
    if (WebView::basePolicy({m_url, true, false}) == NavigationPolicy::Refuse) {
        showFailure();
        return;
    }
    setLoadsContent(true); // loaded once the page or the error placeholder shows
    m_webView = new WebView(this);
    m_webView->setScalesPageToFit(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    connect(m_webView, &WebView::navigationRefused, this, &QDWebViewController::showFailure);
    // Each new load clears an error left over from an earlier failure.
    connect(m_webView, &WebView::loadStarted, this, [this] { hideError(this); });
    connect(m_webView, &WebView::loadFinished, this, [this](bool ok) {
        if (ok)
            markContentLoaded();
        else
            showFailure();
    });
    m_webView->load(m_url);
}

void QDWebViewController::showFailure()
{
    showError(this, kCannotOpen);
}
