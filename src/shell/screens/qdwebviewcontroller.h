#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QPointer>
#include <QUrl>

class WebView;

// A web page screen ("报刊杂志"): shows the page at `url`, scaled to fit the screen's width. It
// opens only http and https pages and the app's own pages; any other address shows the error
// placeholder instead, as does a page that fails to load. A link out of the page to another
// scheme goes to the app's URL handling. The page's script is given nothing of the app. A
// screen without a URL loads nothing (and starts no web engine).
class QDWebViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDWebViewController)
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
public:
    explicit QDWebViewController(QWidget *parent = nullptr);
    ~QDWebViewController() override;

    QUrl url() const { return m_url; }
    // Read when the view loads.
    void setUrl(const QUrl &url) { m_url = url; }

    // The analytics page name: "报刊杂志" unless a caller names its own page (the sign-in page).
    QString pageName() const override;
    void setPageName(const QString &name) { m_pageName = name; }

    // The page's view, once the screen has loaded a URL; nullptr before.
    WebView *webView() const { return m_webView; }
    bool isLoading() const;

protected:
    void viewDidLoad() override;

private:
    void showFailure();

    QUrl m_url;
    QString m_pageName;
    WebView *m_webView = nullptr; // a child of the screen
};
