#pragma once

#include "platform/image/webimageloader.h"

#include <QImage>
#include <QUrl>

class QWidget;

// Pictures by URL on views, in one call:
//
//   WebImageView::setImageWithURL(m_picture, course->image_url, placeholder);
//
// The view shows the placeholder at once and the loaded picture when it arrives. Each call
// binds the view to its URL and drops the load the view was bound to before, so a picture that
// arrives late never lands in a view (a reused cell) that shows something else by then. The
// binding dies with the view.
//
// Views that take pictures: ImageView (keeping the GIF bytes and orientation with the
// picture), QLabel (as its pixmap) and QAbstractButton (as its icon).
namespace WebImageView {

// `completion` runs once after the picture was set (or the load failed), unless the view was
// bound to another URL or destroyed first. An empty URL only shows the placeholder. `loader`
// is WebImageLoader::shared() when not given.
void setImageWithURL(QWidget *view, const QUrl &url, const QImage &placeholder = {},
    WebImageLoader::Completion completion = {}, WebImageLoader::Progress progress = {},
    WebImageLoader *loader = nullptr);

// Drops the view's running load (its picture stays as it is).
void cancelCurrentImageLoad(QWidget *view);

// The URL the view was last given, empty when none.
QUrl imageURL(const QWidget *view);

// Puts a picture on a view of one of the kinds above; other views are left alone.
void showImage(QWidget *view, const WebImage &image);

} // namespace WebImageView
