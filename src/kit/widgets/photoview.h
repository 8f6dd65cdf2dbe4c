#pragma once

#include "platform/image/webimage.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

class ImageView;
class QVariantAnimation;

// A zoomable picture: shown fitted to the view, zoomed with a pinch, Ctrl+wheel or a double
// click up to four device pixels per picture pixel, panned by dragging or the wheel once it is
// larger than the view. A double click zooms to `tapZoomStep` of the maximum around the point,
// or back to the fit (not while a GIF plays). A single click is reported (singleTapped) only
// once the double-click interval has passed without a second click.
//
//   auto *photo = new PhotoView(this);
//   photo->setImage(picture);
//   connect(photo, &PhotoView::singleTapped, this, &Browser::close);
class PhotoView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoView)
    Q_PROPERTY(double zoomScale READ zoomScale WRITE setZoomScale)
public:
    explicit PhotoView(QWidget *parent = nullptr);
    explicit PhotoView(const WebImage &image, QWidget *parent = nullptr);
    ~PhotoView() override;

    // The picture's view: fills the zoomed content; setting its picture refits the zoom.
    ImageView *imageView() const { return m_imageView; }
    WebImage image() const;
    void setImage(const WebImage &image);
    void setImage(const QImage &image);
    void setImageName(const QString &name); // a bundled picture

    // The fraction of the maximum zoom a double click zooms to (1 after construction).
    double tapZoomStep() const { return m_tapZoomStep; }
    void setTapZoomStep(double step) { m_tapZoomStep = step; }
    // Whether single clicks are reported.
    bool oneTapEnabled() const { return m_oneTapEnabled; }
    void setOneTapEnabled(bool enabled) { m_oneTapEnabled = enabled; }

    // The device pixel ratio that limits the zoom (the screen's unless set; tests set it).
    qreal devicePixelRatioForZoom() const;
    void setDevicePixelRatioForZoom(qreal ratio) { m_pixelRatio = ratio; }

    double zoomScale() const { return m_zoomScale; }
    double minimumZoomScale() const { return m_minimumZoomScale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    // Limited to the minimum and maximum; keeps the point in the middle of the view in place.
    void setZoomScale(double scale, bool animated = false);
    bool isZoomed() const { return m_zoomScale != m_minimumZoomScale; }
    // Zooms so that `rect` (in the picture's unzoomed coordinates) fills the view.
    void zoomToRect(const QRectF &rect, bool animated);
    // Zooms to the maximum (or to `scale`) around `point` of the picture.
    void zoomAtPoint(QPointF point, bool animated);
    void zoomAtPoint(QPointF point, double scale, bool animated);

    // The content point shown at the view's top left.
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(QPointF offset);
    QSizeF contentSize() const;

    // Fits the picture: maximum 4 / pixel ratio, minimum the fit but not above the maximum,
    // shown at the minimum. Runs when the size or the picture changes.
    void setMaxMinZoomScalesForCurrentBounds();
    // Minimum, maximum and current zoom 1.
    void setScaleDefault();
    // Back to the minimum zoom.
    void resetDefaultScale();
    // (0, 0, the picture's size), empty without a picture.
    QRectF imageViewFrame() const;
    // Centres the zoomed picture where it is smaller than the view.
    void adjustImageViewOriginForCurrentScale();

signals:
    void singleTapped(QPointF pos);
    void zoomed(double scale);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void onImageChanged();
    void doubleTap(QPointF viewPos);
    void applyZoom(double scale, QPointF anchorInView);
    void clampOffset();
    void layoutImageView();
    void stopZoomAnimation();
    QPointF toImagePoint(QPointF viewPos) const;

    ImageView *m_imageView;
    double m_tapZoomStep = 1.0;
    bool m_oneTapEnabled = true;
    qreal m_pixelRatio = 0;
    double m_zoomScale = 1;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    QPointF m_offset;
    QPointF m_origin; // where the zoomed picture starts while it is smaller than the view
    QSize m_lastSize;
    QPointer<QVariantAnimation> m_zoomAnimation;
    // Clicks: a pending single click is counted out by its generation.
    quint64 m_tapGeneration = 0;
    QPointF m_pressPos;
    QPointF m_pressOffset;
    bool m_pressed = false;
    bool m_dragged = false;
};
