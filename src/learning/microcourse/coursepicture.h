#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Shows the picture at `url` (a server's text) on a row's picture view through the web image
// loader: the placeholder at once, the picture when it comes. A row reused for another entry
// never gets the picture of the one before.
void setCoursePicture(QWidget *view, const QString &url, const QImage &placeholder = {});
