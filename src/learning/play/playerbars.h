#pragma once

#include <QSlider>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class XButton;

// The player's time texts: [-]MM:SS, or [-]H:MM:SS from one hour on; "--:--" without a value
// (a negative time).
QString playerTimeText(qint64 ms, bool negative = false);

// The progress slider of the player: 0..1 as a float, a white track up to the thumb, light grey
// beyond, and the "point" picture as thumb. Setting the value from code reports nothing.
class PlayerSlider final : public QSlider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerSlider)
public:
    static constexpr int kSteps = 1000;

    explicit PlayerSlider(QWidget *parent = nullptr);

    double fraction() const { return double(value()) / kSteps; }
    void setFraction(double fraction);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_thumb;
};

// A black bar over the video whose whole content fades together (alpha 0.5 when shown). A bar
// faded out entirely lets clicks through to what lies beneath.
class PlayerBar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerBar)
public:
    static constexpr int kHeight = 50;
    static constexpr double kShownAlpha = 0.5;

    explicit PlayerBar(QWidget *parent = nullptr);

    double alpha() const;
    void setAlpha(double alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsOpacityEffect *m_opacity;
};

// Back button and chapter title.
class PlayerTopBar final : public PlayerBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerTopBar)
public:
    explicit PlayerTopBar(QWidget *parent = nullptr);

    XButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    XButton *m_back;
    QLabel *m_title;
};

// Play button, played time, slider, remaining time, and the full-screen control (one button to
// enter full screen, one in its place to leave it).
class PlayerBottomBar final : public PlayerBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerBottomBar)
public:
    static constexpr int kLabelWidth = 60;

    explicit PlayerBottomBar(QWidget *parent = nullptr);

    XButton *playButton() const { return m_play; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *remainingLabel() const { return m_remaining; }
    PlayerSlider *slider() const { return m_slider; }
    XButton *fullScreenButton() const { return m_fullScreen; }
    XButton *shrinkScreenButton() const { return m_shrink; }
    // "moviePause" while playing, else "moviePlay".
    void showPlaying(bool playing);
    // Which of the two full-screen buttons shows.
    void setFullScreenShown(bool fullScreen);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    XButton *m_play;
    QLabel *m_time;
    PlayerSlider *m_slider;
    QLabel *m_remaining;
    XButton *m_fullScreen;
    XButton *m_shrink;
};
