#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ViewController;

// A picture the learner picked, as it was stored: `exifOrientation` (1..8) says how to turn it
// upright; 1 when the pixels are upright already (a cropped or captured picture).
struct PickedPicture
{
    QImage image;
    int exifOrientation = 1;
    // A picture from a file: the file's bytes as stored (null for a camera capture).
    QByteArray fileData;
    // Instead of a picture, a movie the camera recorded: its file, which the receiver owns.
    QString moviePath;
};

// Where pictures come from: the album (files) or the camera. A source presents its own screen
// over the calling screen, takes it away again and answers once on the main thread; with
// `allowsEditing` the learner crops a square of the picture before it is answered.
//
//   source->pick(this, true, this, [this](std::optional<PickedPicture> picked) {
//       if (picked) use(picked->image);   // nullopt: the learner cancelled
//   });
class PictureSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureSource)
public:
    using Completion = std::function<void(std::optional<PickedPicture>)>;

    using QObject::QObject;

    // Whether the source can be used on this machine, and in words why not.
    virtual bool isAvailable() const = 0;
    virtual QString unavailableReason() const = 0;

    // Answers once, unless `context` dies first. An unavailable source answers nothing.
    virtual void pick(
        ViewController *presenter, bool allowsEditing, QObject *context, Completion completion)
        = 0;
};

// What the sources share: their screen is presented over `presenter`; answering takes it away
// again, runs the crop step when asked for, and calls the completion once (dropped when the
// presenter or `context` is gone).
struct SourceScreenAnswers
{
    std::function<void(const PickedPicture &)> picked;
    std::function<void()> cancelled;
};
SourceScreenAnswers presentSourceScreen(ViewController *presenter, ViewController *screen,
    bool allowsEditing, QObject *context, PictureSource::Completion completion);
