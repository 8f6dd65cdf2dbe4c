#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class PictureSource;
struct PickedPicture;
class ViewController;

// One photo from the camera or the album with one call. By `sourceMask` it opens the camera
// (1), the album (2) or first asks in a sheet (3). The picked picture is turned upright and
// reduced to at most 1200 pixels on its longer side on a worker thread, then the completion
// gets it on the main thread; cancelling gives a null image. A camera that this machine does
// not have is reported in the progress indicator, and the completion is not called.
//
//   m_picker = new SWPhotoPicker(this);
//   m_picker->setSourceMask(SWPhotoPicker::AskUser);
//   m_picker->pickPhotoWithPresentingController(this, [this](const QImage &photo) {
//       if (!photo.isNull()) attach(photo);
//   });
//
// Keep the picker (as a member) while a pick runs; it does not keep the presenting screen.
class SWPhotoPicker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SWPhotoPicker)
    Q_PROPERTY(bool allowsEditing READ allowsEditing WRITE setAllowsEditing)
    Q_PROPERTY(int sourceMask READ sourceMask WRITE setSourceMask)
public:
    using Completion = std::function<void(const QImage &image)>;
    enum SourceMask : int { Camera = 1, Album = 2, AskUser = 3 };
    static constexpr int kMaxSide = 1200;

    // Uses the machine's camera and the file album unless other sources are set.
    explicit SWPhotoPicker(QObject *parent = nullptr);
    ~SWPhotoPicker() override;

    // Whether the learner crops a square before the picture is delivered (true at first).
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    int sourceMask() const { return m_sourceMask; }
    void setSourceMask(int mask) { m_sourceMask = mask; }

    // The picker takes ownership of the sources it is given.
    void setCameraSource(PictureSource *source);
    void setAlbumSource(PictureSource *source);
    PictureSource *cameraSource() const { return m_camera; }
    PictureSource *albumSource() const { return m_album; }

    ViewController *parentController() const { return m_parentController; }

    // Starts one pick over `controller`; a new pick replaces the screen and the completion.
    void pickPhotoWithPresentingController(ViewController *controller, Completion completion);

    void openCamera();
    void openAlbum();

private:
    void onPicked(std::optional<PickedPicture> picked);

    bool m_allowsEditing = true;
    int m_sourceMask = 0;
    QPointer<ViewController> m_parentController;
    Completion m_completion;
    PictureSource *m_camera = nullptr;
    PictureSource *m_album = nullptr;
};
