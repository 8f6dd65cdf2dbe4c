/*
 * Lets a caller get one photo from a camera source or an album source through a single call.
 * pickPhotoWithPresentingController stores the presenting controller and the completion. Then, by
 * the source mask, it opens the camera, opens the album, or shows an action sheet whose choice
 * opens one of them on a later turn of the event loop. Both sources report to onPicked. On a
 * cancel it passes a null image to the completion; otherwise it turns and scales the picture on
 * the global thread pool and passes the result to the completion in this object's thread.
 */
#include "kit/widgets/swphotopicker.h"

#include "kit/categories/uiimage_multiformat.h"
#include "kit/categories/uiimage_utility.h"
#include "platform/media/albumpicturesource.h"
#include "platform/media/camerapicturesource.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/viewcontroller.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

SWPhotoPicker::SWPhotoPicker(QObject *parent)
    : QObject(parent)
    , m_camera(new CameraPictureSource(this))
    , m_album(new AlbumPictureSource(this))
{ }

SWPhotoPicker::~SWPhotoPicker()
{
    m_completion = nullptr;
}

void SWPhotoPicker::setCameraSource(PictureSource *source)
{
    // A null source, or the one already in use, is ignored. The same-pointer check keeps the
    // current source from being deleted and then used.
    if (!source || source == m_camera)
        return;
    delete m_camera;
    m_camera = source;
    // Reparenting makes the picker own the source, so the source is deleted with the picker.
    m_camera->setParent(this);
}

void SWPhotoPicker::setAlbumSource(PictureSource *source)
{
    if (!source || source == m_album)
        return;
    delete m_album;
    m_album = source;
    m_album->setParent(this);
}

void SWPhotoPicker::pickPhotoWithPresentingController(
    ViewController *controller, Completion completion)
{
    m_parentController = controller;
    m_completion = std::move(completion);
    // Any other mask, including the initial 0, reaches the default branch and only logs. The
    // completion stays stored but is never called.
    switch (m_sourceMask) {
    case Camera:
        openCamera();
        break;
    case Album:
        openAlbum();
        break;
    case AskUser:
        // The callback gets the chosen button's index: 0 opens the camera, 1 opens the album, and
        // any other index opens nothing and leaves the completion uncalled.
        ActionSheet::showInView(controller, QStringLiteral("请选择需要的操作"),
            QStringLiteral("取消"), {QStringLiteral("打开相机"), QStringLiteral("来自相册")}, this,
            [this](int index) {
                // The sheet has gone by the next turn of the event loop.
                if (index == 0)
                    QTimer::singleShot(0, this, &SWPhotoPicker::openCamera);
                else if (index == 1)
                    QTimer::singleShot(0, this, &SWPhotoPicker::openAlbum);
            });
        break;
    default:
        qWarning("shouldn't be here, %s, %d", Q_FUNC_INFO, __LINE__);
        break;
    }
}

void SWPhotoPicker::openCamera()
{
    // The controller is held by a QPointer, so if it was destroyed before this runs (for example
    // after the sheet's delay), nothing opens.
    if (!m_parentController)
        return;
    // An unavailable camera shows its reason in the progress HUD and returns without calling the
    // completion.
    if (!m_camera->isAvailable()) {
        const QString reason = m_camera->unavailableReason();
        qWarning("camera unavailable: %s", qUtf8Printable(reason));
        ProgressHUD::showInfoWithStatus(reason);
        return;
    }
    m_camera->pick(m_parentController, m_allowsEditing, this,
        [this](std::optional<PickedPicture> picked) { onPicked(std::move(picked)); });
}

void SWPhotoPicker::openAlbum()
{
    // An unavailable album returns silently, with no message and no completion call.
    if (!m_parentController || !m_album->isAvailable())
        return;
    m_album->pick(m_parentController, m_allowsEditing, this,
        [this](std::optional<PickedPicture> picked) { onPicked(std::move(picked)); });
}

void SWPhotoPicker::onPicked(std::optional<PickedPicture> picked)
{
    // An empty optional means the pick was cancelled; the completion gets a null QImage.
    if (!picked) {
        if (m_completion)
            m_completion(QImage());
        return;
    }
    // Converts the EXIF orientation into the value imageAdujstOrientation takes.
    const int orientation
        = UIImageMultiFormat::exifOrientationToiOSOrientation(picked->exifOrientation);
    // The image and orientation are captured by value, so the worker does not depend on `picked`
    // after this method returns. kMaxSide caps the longer side at 1200.
    QtConcurrent::run(QThreadPool::globalInstance(), [image = picked->image, orientation] {
        return UIImageUtility::imageAdujstOrientation(image, orientation, kMaxSide);
    }).then(this, [this](const QImage &upright) {
        if (m_completion)
            m_completion(upright);
    });
}
