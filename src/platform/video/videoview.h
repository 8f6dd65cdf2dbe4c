#pragma once

#include <QImage>
#include <QWidget>

// The surface a player draws into: a plain widget (no native window, so it works offscreen and
// under other widgets) that shows the newest frame scaled to fit, keeping the video's aspect
// ratio, with black bars beside it. Before the first frame, and after clear(), it draws
// nothing, so whatever lies beneath shows through.
class VideoView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoView)
public:
    explicit VideoView(QWidget *parent = nullptr);

    // Shows `frame` at the next paint. The image is kept as given (no copy).
    void showFrame(const QImage &frame);
    void clear();
    bool hasFrame() const { return !m_frame.isNull(); }
    QImage currentFrame() const { return m_frame; }
    // Where the frame is drawn, in the view's coordinates.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
};
