#pragma once

#include "platform/core/clocktimer.h"
#include "platform/media/mediamodule.h"
#include "platform/ui/viewcontroller.h"

#include <QImage>

class QPushButton;

// The camera's screen: the live picture and two buttons, "取消" and "拍照". A shot is taken
// with the camera's still capture when it is ready, else from the picture on show. The camera's
// frames arrive through showFrame(), so a test can hand the screen a frame of its own. Where
// movies are allowed a third button, "录像", records a movie with sound until it is pressed
// again ("停止") or for at most ten minutes (on the app's Clock); a recorder that has not
// finished its file ten seconds after the stop counts as failed.
class CaptureScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaptureScreen)
public:
    // A null camera, or one the media module cannot open: no camera is started (the screen
    // shows what reaches showFrame()).
    explicit CaptureScreen(const CameraInfo &camera, QWidget *parent = nullptr);
    ~CaptureScreen() override;

    void showFrame(const QImage &frame);
    QImage currentFrame() const { return m_frame; }
    QPushButton *shootButton() const { return m_shoot; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *recordButton() const { return m_record; }

    // Before the screen is shown.
    void setAllowsMovies(bool allows) { m_allowsMovies = allows; }
    bool isRecording() const { return !m_recordingPath.isEmpty(); }

    void shoot();
    // Starts a recording, or stops the one running.
    void toggleRecording();

signals:
    void captured(const QImage &image);
    // A recorded movie, in a file the receiver now owns.
    void movieRecorded(const QString &path);
    void cancelled();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onCaptured(const QImage &image);
    void onCaptureFailed();
    void onRecorded(const QString &path);
    void onRecordingFailed(const QString &error);
    void showProblem(const QString &text);
    void layoutButtons();

    std::unique_ptr<CameraFeed> m_camera;
    QImage m_frame;
    bool m_shooting = false;
    bool m_allowsMovies = false;
    QString m_recordingPath; // the file being recorded; empty when not recording
    ClockTimer m_recordingLimit;
    QPushButton *m_shoot = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_record = nullptr;
};
