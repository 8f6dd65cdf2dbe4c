#pragma once

#include "platform/web/webenginemodule.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

// A rendered web page in a widget. Making the first one starts the web engine (WebEngine).
//
// A view goes only to http and https pages and to the app's own schemes. Navigations to local
// and inline content (file:, data:, blob:, javascript: ...) are refused; a link that leaves the
// page for any other scheme (an app link such as "qdweb://...", "mailto:", "tel:") is handed
// to the app's URL handling and never loads here or reaches the desktop. A screen may look at
// every navigation first (setNavigationCheck) and refuse it or handle it itself; it can never
// open what the rules above refuse.
//
// The page's script reaches nothing of the app: no object is exposed to it, and the only way
// out of the page is a navigation, which goes through the rules above. The app's own scripts
// may run in a world of their own beside the page's (ScriptWorld::App); they alone can post
// texts to the app (setAppWorldMessageHandler).
class WebView final : public QWidget, private WebPageEvents
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebView)
public:
    using NavigationCheck = std::function<NavigationPolicy(const WebNavigation &)>;
    using AppWorldMessageHandler = std::function<void(const QString &)>;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Loads `url` as the page. A URL the view may not open is refused at once
    // (navigationRefused, then loadFinished(false)); an app link is handed over.
    void load(const QUrl &url);
    // Shows `html` as the page, served through the app's scheme at `base` (see
    // AppPages::storeDocument), so no size limit applies.
    void loadHtml(const QString &html, const QUrl &base = {});
    void stop();

    QUrl url() const;
    // The address of the document of the last loadHtml(), while it may show.
    QUrl documentUrl() const { return m_document; }
    QString title() const;
    bool isLoading() const { return m_loading; }

    void setNavigationCheck(NavigationCheck check) { m_check = std::move(check); }

    // Runs `script` in the page; `done` gets its result on the main thread unless `context` or
    // the view is gone first.
    void runJavaScript(
        const QString &script, QObject *context, std::function<void(const QVariant &)> done = {});
    // The same in the app's own script world, which the page's script cannot reach.
    void runAppWorldJavaScript(
        const QString &script, QObject *context, std::function<void(const QVariant &)> done = {});
    // Runs `source` in the app's world at the start of each later document, before the page's
    // own script; an empty source runs nothing. There `zhituApp.post(text)` hands a text to the
    // message handler, which the page can neither call nor observe.
    void setAppWorldScript(const QString &source);
    // Gets each posted text on the main thread, after the engine's call that brought it.
    void setAppWorldMessageHandler(AppWorldMessageHandler handler);

    // Zooms a page wider than the view out until it fits (as a phone's web view does when it
    // scales pages to fit), after every load.
    void setScalesPageToFit(bool scales) { m_scalesToFit = scales; }

    // False when the engine could not start; engineError() says why.
    bool hasEngine() const { return m_backend != nullptr; }
    QString engineError() const;

    // What every view does with a navigation, before and regardless of a screen's check.
    static NavigationPolicy basePolicy(const WebNavigation &navigation);

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void titleChanged(const QString &title);
    void urlChanged(const QUrl &url);
    // The view refused to show a page in its main frame.
    void navigationRefused(const QUrl &url);

private:
    // WebPageEvents
    NavigationPolicy onNavigation(const WebNavigation &navigation) override;
    void onLoadStarted() override;
    void onLoadFinished(bool ok) override;
    void onTitleChanged(const QString &title) override;
    void onUrlChanged(const QUrl &url) override;
    void onAppWorldMessage(const QString &message) override;

    void run(const QString &script, ScriptWorld world, QObject *context,
        std::function<void(const QVariant &)> done);
    void refuse(const QUrl &url);
    void fitToWidth();
    void dropDocument();

    std::unique_ptr<WebPageBackend> m_backend;
    NavigationCheck m_check;
    AppWorldMessageHandler m_appWorldMessages;
    QUrl m_document; // the document of the last loadHtml(), kept while it may show
    bool m_loading = false;
    bool m_scalesToFit = false;
};
