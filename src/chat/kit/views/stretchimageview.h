#pragma once

#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

// A picture stretched over the whole view with fixed caps: the corners keep their size, the
// edges stretch one way and the middle both ways (chat bubbles, map previews).
class StretchImageView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StretchImageView)
public:
    explicit StretchImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    // `caps` in points of the picture; none stretches the whole picture.
    void setImage(const QImage &image, const QMargins &caps = {});
    QMargins caps() const { return m_caps; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QPixmap m_pixmap;
    QMargins m_caps;
};
