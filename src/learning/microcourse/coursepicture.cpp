/*
 * Turns the server's picture text into a QUrl and hands it, with the placeholder, to the web image
 * loader.
 */
#include "learning/microcourse/coursepicture.h"

#include "platform/image/webimageview.h"

#include <QUrl>

void setCoursePicture(QWidget *view, const QString &url, const QImage &placeholder)
{
    WebImageView::setImageWithURL(view, QUrl(url), placeholder);
}
