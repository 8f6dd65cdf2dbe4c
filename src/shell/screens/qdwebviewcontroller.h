#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QPointer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;

// A web page screen ("报刊杂志"). This build has no web engine, so the screen fetches the page
// (asynchronously; the main thread never waits) and shows its readable text: the text of an
// HTML page without its markup, scripts and styles, or a plain-text reply as it came. Nothing of
// the page is interpreted as rich text. A screen without a URL loads nothing.
class QDWebViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDWebViewController)
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
public:
    static constexpr std::chrono::seconds kTimeout {60};

    explicit QDWebViewController(QWidget *parent = nullptr);
    ~QDWebViewController() override;

    QUrl url() const { return m_url; }
    // Read when the view loads.
    void setUrl(const QUrl &url) { m_url = url; }

    // What the page area shows now (tests).
    QString pageText() const;
    bool isLoading() const { return m_reply != nullptr; }

    // The readable text of an HTML document: markup, scripts and styles removed, the common
    // entities decoded, blank runs folded.
    static QString textFromHtml(const QString &html);

signals:
    void pageLoaded(bool ok);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void onFinished();

    QUrl m_url;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr; // a child of m_network while it runs
    QPlainTextEdit *m_page = nullptr;
};
