// The kit's picture and paging widgets on the gallery's media page: a GIF shown as its first
// frame and its large preview playing it, a zoomable photo, the progress rings, a column view
// and a paging view turned by a swipe.
#include "kit/widgets/photoview.h"
#include "platform/ui/imageview.h"
#include "walk.h"
#include "walkregistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

void walkKitGallery(Walk &walk)
{
    ViewController *page = walk.open(u"kit-gallery-media"_s);
    walk.waitLoaded(page);
    walk.snap(u"gif"_s);

    walk.tap(walk.find<ImageView>(u"gifPicture"_s));
    walk.settle(800ms); // the picture flies to the middle, then plays
    walk.snap(u"gif-preview"_s);
    // A tap on the preview closes it once no second tap followed.
    walk.tap(walk.find<PhotoView>(u"largePreviewPhoto"_s));
    walk.settle(1000ms);

    walk.tap(u"缩放"_s);
    walk.snap(u"photo"_s);
    auto *photo = walk.find<PhotoView>(u"photo"_s);
    QTest::mouseDClick(photo, Qt::LeftButton, {}, QPoint(photo->width() / 3, photo->height() / 2));
    walk.settle(600ms);
    walk.snap(u"photo-zoomed"_s);

    walk.tap(u"进度"_s);
    walk.snap(u"rings"_s);
    walk.tap(u"分栏"_s);
    walk.snap(u"columns"_s);
    walk.tap(u"分页"_s);
    walk.snap(u"paging"_s);
    QWidget *paging = walk.find(u"paging"_s);
    const QPoint from(paging->width() * 3 / 4, paging->height() / 2);
    QTest::mousePress(paging, Qt::LeftButton, {}, from);
    QTest::mouseMove(paging, from - QPoint(paging->width() / 2, 0));
    QTest::mouseRelease(paging, Qt::LeftButton, {}, from - QPoint(paging->width() / 2, 0));
    walk.settle(600ms);
    walk.snap(u"paging-turned"_s);
}

} // namespace

ZHITU_DEMO_WALK("kit-gallery", walkKitGallery)
