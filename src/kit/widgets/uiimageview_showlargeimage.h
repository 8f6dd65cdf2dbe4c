#pragma once

#include "platform/image/webimage.h"

#include <QUrl>

class ImageView;
class PhotoView;
class ProgressView;
class QWidget;

// Tap-to-preview for image views. With the preview on, a tap on the view lays a black layer
// over its window, flies a copy of the picture to the middle, loads the large picture from
// `largeImageURL` when it is not known yet (with a progress ring), and hands it to a zoomable
// PhotoView, playing it when it is a GIF. A tap or Esc closes the preview (the copy flies back
// from wherever it is, also during the opening flight), and so does the app going to the
// background, at once.
//
//   UIImageViewShowLargeImage::setLargeImageURL(m_picture, QUrl(item->big_url));
//   UIImageViewShowLargeImage::setEnableLargePreview(m_picture, true);
//
// One preview is open at a time.
namespace UIImageViewShowLargeImage {

void setEnableLargePreview(ImageView *view, bool enable);
bool enableLargePreview(const ImageView *view);
// A URL that differs from the one set before clears the known large picture.
void setLargeImageURL(ImageView *view, const QUrl &url);
QUrl largeImageURL(const ImageView *view);
// The large picture when it is known; no load is needed then.
void setLargeImage(ImageView *view, const WebImage &image);
WebImage largeImage(const ImageView *view);

// Opens the preview for `view` (what a tap does). Nothing happens when the view shows no
// picture, has neither a large picture nor its URL, or a preview is open already.
void imageTap(ImageView *view);
// Close the open preview with or without the flight back.
void hiddenViewAnimation();
void hiddenViewNOAnimation();

// The open preview's parts (nullptr when closed): the ring while a large picture loads, the
// zoomable picture, the container over the window, and the image view that opened it.
ProgressView *progressView();
void setProgressView();
PhotoView *photoView();
QWidget *previewContainer();
ImageView *previewSource();
// The widget that hosts the preview for `view`: its window.
QWidget *myholdview(const ImageView *view);

} // namespace UIImageViewShowLargeImage
