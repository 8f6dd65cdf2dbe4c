#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class WebView;
class XButton;

// A chapter's slides over the chapter player's video: a transparent panel as large as the
// player with a toggle button that opens and closes a web page of the slides (the bundled
// template "ppt.html"). The slide pictures are asked for as "image-cache-<address>", which
// WebViewUrRLProtocol answers from the image cache.
//
// It tells the player through notifications (object nil): "CLICKPPT" when the learner touches
// the panel, "CLICKPPTBUTTONNO" when the slides open, "CLICKPPTBUTTONYES" when they close.
class PPTView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PPTView)
public:
    explicit PPTView(QWidget *parent = nullptr);
    ~PPTView() override;

    // The chapter's slide picture addresses in page order; without any, no toggle button.
    void setImages(const QJsonArray &images);
    QStringList images() const { return m_images; }

    // The page to open the slides at; nothing sets it by default (page 0).
    std::function<qint64()> positionCallBack;

    XButton *toggleButton() const { return m_toggleButton; }
    // Made at the first opening of the slides.
    WebView *webView() const { return m_webView; }

    // The page loaded at each opening: the template with the slide script in place.
    QString slidePageHtml() const;
    // The script that defines the page's `slide` array.
    static QString slideScript(const QStringList &images);

    void onToggle();
    void loadLocalHtml();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    WebView *ensureWebView();
    void layoutSubviews();

    QStringList m_images;
    XButton *m_toggleButton;
    WebView *m_webView = nullptr; // a child, made on first use
};
