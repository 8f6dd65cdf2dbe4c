#pragma once

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

class ImageView;
class MessageTextView;
class QLabel;
class StretchImageView;

// The content area of a message row: a stretchable bubble picture and, inside it, the views of
// one message kind kept at `margin` from the bubble's edges. The cell sets up one kind once,
// then fills the views; the bubble only builds, holds and lays them out.
class LumoBubbleView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoBubbleView)
public:
    enum class Kind { None, Text, Image, Video, Location, Voice, File, Gif };
    static constexpr double kGifMaxWidth = 100;

    LumoBubbleView(const QMarginsF &margin, bool isSender, QWidget *parent = nullptr);
    ~LumoBubbleView() override;

    QMarginsF margin() const { return m_margin; }
    bool isSender() const { return m_isSender; }
    Kind kind() const { return m_kind; }

    // Made on first use; always fills the bubble.
    StretchImageView *backgroundImageView();

    // Each is called once on a new bubble.
    void setupTextBubbleView();
    void setupImageBubbleView();
    void setupVideoBubbleView();
    void setupLocationBubbleView();
    void setupVoiceBubbleView();
    void setupFileBubbleView();
    void setupGifBubbleView();

    // New insets for the content; equal insets change nothing. One update serves every kind.
    void updateMargin(const QMarginsF &margin);
    // How many margin updates changed the layout (tests).
    int marginChanges() const { return m_marginChanges; }

    MessageTextView *textLabel() const { return m_textLabel; }
    ImageView *imageView() const { return m_imageView; }
    ImageView *videoImageView() const { return m_videoImageView; }
    ImageView *videoTagView() const { return m_videoTagView; }
    ImageView *locationImageView() const { return m_locationImageView; }
    QLabel *locationLabel() const { return m_locationLabel; }
    ImageView *voiceImageView() const { return m_voiceImageView; }
    QLabel *voiceDurationLabel() const { return m_voiceDurationLabel; }
    QWidget *isReadView() const { return m_isReadView; }
    ImageView *fileIconView() const { return m_fileIconView; }
    QLabel *fileNameLabel() const { return m_fileNameLabel; }
    QLabel *fileSizeLabel() const { return m_fileSizeLabel; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QLabel *makeLabel(QWidget *parent);
    ImageView *makeImageView(QWidget *parent);
    QRectF contentRect() const;
    void layoutContent();
    void placeReadMark();

    QMarginsF m_margin;
    bool m_isSender;
    Kind m_kind = Kind::None;
    int m_marginChanges = 0;
    StretchImageView *m_background = nullptr;
    MessageTextView *m_textLabel = nullptr;
    ImageView *m_imageView = nullptr;
    ImageView *m_videoImageView = nullptr;
    ImageView *m_videoTagView = nullptr;
    ImageView *m_locationImageView = nullptr;
    QLabel *m_locationLabel = nullptr;
    ImageView *m_voiceImageView = nullptr;
    QLabel *m_voiceDurationLabel = nullptr;
    QPointer<QWidget> m_isReadView; // beside the bubble, in its parent (see placeReadMark)
    ImageView *m_fileIconView = nullptr;
    QLabel *m_fileNameLabel = nullptr;
    QLabel *m_fileSizeLabel = nullptr;
};
