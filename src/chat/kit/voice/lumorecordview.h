#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

// The hold-to-talk overlay: a dimmed rounded square with a picture that follows the microphone's
// level and a hint below it ("手指上滑，取消发送", or "松开手指，取消发送" on red while the finger
// is outside the button). Its pictures and texts are class-wide defaults that a screen may change
// before showing one.
class LumoRecordView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoRecordView)
public:
    explicit LumoRecordView(const QRect &frame, QWidget *parent = nullptr);

    // Class-wide defaults, taken by views made afterwards.
    static void setDefaultVoiceMessageAnimationImages(const QStringList &imageNames);
    static void setDefaultUpCancelText(const QString &text);
    static void setDefaultLoosenCancelText(const QString &text);

    QStringList voiceMessageAnimationImages() const { return m_images; }
    void setVoiceMessageAnimationImages(const QStringList &imageNames);
    QString upCancelText() const { return m_upCancelText; }
    void setUpCancelText(const QString &text);
    QString loosenCancelText() const { return m_loosenCancelText; }
    void setLoosenCancelText(const QString &text) { m_loosenCancelText = text; }

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();

    // What shows now (for tests and accessibility).
    QString hintText() const;
    bool hintOnRed() const { return m_onRed; }
    int shownImageIndex() const { return m_shownImage; }
    bool isAnimating() const;

private:
    void showHint(const QString &text, bool onRed);
    void showImage(int index);
    void tick();

    QStringList m_images;
    QString m_upCancelText;
    QString m_loosenCancelText;
    QLabel *m_image = nullptr;
    QLabel *m_text = nullptr;
    QTimer *m_timer = nullptr;
    bool m_onRed = false;
    int m_shownImage = 0;
};
