#pragma once

#include "platform/ui/viewcontroller.h"

#include <QImage>

class QPushButton;

// The crop step of picking a picture: the picture under a square frame in the middle of the
// screen; the learner drags and zooms (wheel) it until the part they want fills the frame and
// chooses it. The frame can show as a circle (a profile picture), the result is the square.
//
//   auto *crop = new ImageCropScreen(picture, ImageCropScreen::Shape::Circle);
//   connect(crop, &ImageCropScreen::cropped, this, &Profile::upload);
//   presentViewController(crop, true);
//
// The screen only reports; whoever presented it takes it away.
class ImageCropScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageCropScreen)
public:
    enum class Shape { Square, Circle };

    explicit ImageCropScreen(
        const QImage &image, Shape shape = Shape::Square, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    Shape shape() const { return m_shape; }
    // The frame in the screen's coordinates and the part of the picture under it (pixels).
    QRectF cropFrame() const;
    QRect cropRect() const;
    QImage croppedImage() const;

    // The picture's zoom relative to the smallest one that covers the frame (1 .. 4).
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Moves the picture under the frame by `delta` screen points (kept covering the frame).
    void pan(QPointF delta);

    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void cropped(const QImage &image);
    void cancelled();

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    double coverScale() const;
    double scale() const { return coverScale() * m_zoom; }
    QRectF imageRectOnScreen() const;
    void keepFrameCovered();

    QImage m_image;
    Shape m_shape;
    double m_zoom = 1;
    QPointF m_centre; // the picture point under the frame's centre
    QPointF m_lastDrag;
    QPushButton *m_choose = nullptr;
    QPushButton *m_cancel = nullptr;
};
