#pragma once

#include "platform/image/webimage.h"

#include <QWidget>

class QBuffer;
class QMovie;

// A view that shows one picture, as the phone's image view: the picture is fitted by the
// content mode and painted at the view's pixel ratio. It also plays GIF bytes (the picture's
// `gifData` as a rule) within a bound on frames and frame size; a GIF beyond the bound stays
// the still picture.
class ImageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageView)
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    // Bounds on what playGif() animates.
    static constexpr int kMaxGifFrames = 600;
    static constexpr int kMaxGifSide = 4096;

    explicit ImageView(QWidget *parent = nullptr);
    ~ImageView() override;

    // Setting a picture stops a GIF that plays.
    void setImage(const QImage &image);
    void setImage(const WebImage &image);
    QImage image() const { return m_image.image; }
    const WebImage &webImage() const { return m_image; }

    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Plays GIF bytes in a loop in place of the picture; answers false (and shows the picture
    // as it was) when the bytes are no GIF with more than one frame within the bounds.
    bool playGif(const QByteArray &data);
    void stopGif();
    bool isPlayingGif() const { return m_movie != nullptr; }
    // The frame on show while a GIF plays (tests look at it), else the picture.
    QImage currentFrame() const;

    // Where the picture lands in the view's coordinates for the content mode.
    QRectF imageRect() const;
    QSize sizeHint() const override;

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WebImage m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    QMovie *m_movie = nullptr;
    QBuffer *m_movieData = nullptr;
};
