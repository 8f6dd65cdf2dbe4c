#pragma once

#include "platform/web/webenginemodule.h"

#include <QPointer>
#include <QWebEnginePage>

class QWebEngineView;

// A page that asks its view about every navigation, including those of windows it would open
// (a link with a target, window.open): such a window never appears; its first navigation is
// offered to the view as one of this page, as a phone's single web view does.
class EnginePage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnginePage)
public:
    EnginePage(QWebEngineProfile *profile, WebPageEvents *events, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    WebPageEvents *m_events;
};

// The stand-in for a window the page wanted to open: hands its first navigation to the page
// that asked for it and goes away.
class WindowCatcher final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowCatcher)
public:
    WindowCatcher(EnginePage *opener, WebPageEvents *events);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QPointer<EnginePage> m_opener;
    WebPageEvents *m_events;
    bool m_done = false;
};

// The one object of a page's web channel, which the channel offers to the app's script world
// only: what a script there posts goes to the page's view.
class AppWorldInbox final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppWorldInbox)
public:
    AppWorldInbox(WebPageEvents *events, QObject *parent);

public slots:
    void post(const QString &message);

private:
    WebPageEvents *m_events;
};

// One view with its page, as the app's WebView sees it.
class EnginePageBackend final : public WebPageBackend
{
public:
    EnginePageBackend(QWebEngineProfile *profile, WebPageEvents *events, QWidget *parent);
    ~EnginePageBackend() override;

    QWidget *widget() override;
    void load(const QUrl &url) override;
    void stop() override;
    QUrl url() const override;
    QString title() const override;
    void setZoomFactor(qreal factor) override;
    void runJavaScript(const QString &script, ScriptWorld world,
        std::function<void(const QVariant &)> done) override;
    void setAppWorldScript(const QString &source) override;

private:
    QPointer<QWebEngineView> m_view;
    QPointer<EnginePage> m_page;
};
