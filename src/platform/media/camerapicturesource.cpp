/*
 * Takes pictures, and movies when allowed, from the first camera the media module reports, on a
 * CaptureScreen presented through presentSourceScreen. A captured frame and a recorded movie's
 * path are both answered as PickedPicture, and cancelling goes to answers.cancelled. Availability
 * is read anew from the module's camera list on each call.
 */
#include "platform/media/camerapicturesource.h"

#include "platform/media/capturescreen.h"
#include "platform/media/medialibrary.h"

namespace {

QList<CameraInfo> cameras()
{
    MediaModule *media = MediaLibrary::module();
    return media ? media->cameras() : QList<CameraInfo> {};
}

} // namespace

CameraPictureSource::CameraPictureSource(QObject *parent)
    : PictureSource(parent)
{ }

bool CameraPictureSource::isAvailable() const
{
    return !cameras().isEmpty();
}

QString CameraPictureSource::unavailableReason() const
{
    // A missing module is checked first, so its reason wins over the no-camera one.
    if (!MediaLibrary::module())
        return QStringLiteral("摄像头功能无法加载");
    return isAvailable() ? QString() : QStringLiteral("这台设备没有可用的摄像头");
}

void CameraPictureSource::pick(
    ViewController *presenter, bool allowsEditing, QObject *context, Completion completion)
{
    const QList<CameraInfo> devices = cameras();
    // Without a presenter or a camera, pick returns without ever answering the completion.
    if (!presenter || devices.isEmpty())
        return;
    auto *screen = new CaptureScreen(devices.first());
    screen->setAllowsMovies(m_allowsMovies);
    const SourceScreenAnswers answers
        = presentSourceScreen(presenter, screen, allowsEditing, context, std::move(completion));
    connect(
        screen, &CaptureScreen::captured, screen, [picked = answers.picked](const QImage &image) {
            picked(PickedPicture {image, 1, {}, {}});
        });
    connect(screen, &CaptureScreen::movieRecorded, screen,
        [picked = answers.picked](const QString &path) {
            // A movie answer carries only moviePath; every other field stays default.
            PickedPicture movie;
            movie.moviePath = path;
            picked(movie);
        });
    connect(screen, &CaptureScreen::cancelled, screen, answers.cancelled);
}
