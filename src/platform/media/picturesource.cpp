#include "platform/media/picturesource.h"

#include "platform/media/imagecropscreen.h"

#include <memory>

namespace {

void finishPick(ViewController *presenter, bool allowsEditing, const PickedPicture &picture,
    QObject *context, const PictureSource::Completion &completion)
{
    if (!allowsEditing || !presenter || !picture.moviePath.isEmpty()) { // a movie is not cropped
        if (completion)
            completion(picture);
        return;
    }
    auto *crop = new ImageCropScreen(picture.image);
    QPointer<ViewController> from(presenter);
    QPointer<QObject> receiver(context);
    auto answered = std::make_shared<bool>(false);
    const auto answer = [from, receiver, answered, completion](std::optional<PickedPicture> p) {
        if (*answered || !from || !receiver)
            return;
        *answered = true;
        from->dismissViewController(true, receiver, [completion, p] {
            if (completion)
                completion(p);
        });
    };
    QObject::connect(crop, &ImageCropScreen::cropped, crop, [answer](const QImage &image) {
        answer(PickedPicture {image, 1, {}, {}});
    });
    QObject::connect(crop, &ImageCropScreen::cancelled, crop, [answer] { answer(std::nullopt); });
    presenter->presentViewController(crop, true);
}

} // namespace

SourceScreenAnswers presentSourceScreen(ViewController *presenter, ViewController *screen,
    bool allowsEditing, QObject *context, PictureSource::Completion completion)
{
    QPointer<ViewController> from(presenter);
    QPointer<QObject> receiver(context);
    auto answered = std::make_shared<bool>(false);
    SourceScreenAnswers answers;
    answers.picked
        = [from, receiver, answered, allowsEditing, completion](const PickedPicture &picture) {
              if (*answered || !from || !receiver)
                  return;
              *answered = true;
              from->dismissViewController(
                  true, receiver, [from, receiver, allowsEditing, completion, picture] {
                      if (from && receiver)
                          finishPick(from, allowsEditing, picture, receiver, completion);
                  });
          };
    answers.cancelled = [from, receiver, answered, completion] {
        if (*answered || !from || !receiver)
            return;
        *answered = true;
        from->dismissViewController(true, receiver, [completion] {
            if (completion)
                completion(std::nullopt);
        });
    };
    presenter->presentViewController(screen, true);
    return answers;
}
