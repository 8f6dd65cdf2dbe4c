#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class SXGradientView;

// One page of the home banner: the recommendation's picture filling the page (grey until it
// loads, and when it fails), a dark gradient over the bottom 50 points and the title in white
// on it, cut at the end when long. Titles come from the server and show as plain text.
class _IndexRecommendPageView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_IndexRecommendPageView)
public:
    explicit _IndexRecommendPageView(QWidget *parent = nullptr);

    void setTitle(const QString &title, const QUrl &imageUrl);

    QString title() const { return m_title; }
    QUrl imageUrl() const { return m_imageUrl; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    SXGradientView *bottomGradientView() const { return m_bottomGradientView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QString m_title;
    QUrl m_imageUrl;
    QLabel *m_imageView;
    QLabel *m_titleLabel;
    SXGradientView *m_bottomGradientView;
};
