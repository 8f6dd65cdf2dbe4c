#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Shows the picture at `url` on a list row's picture view: the placeholder at once, the loaded
// picture when it comes. A row reused for another entry never gets the picture of the one before.
void setCoursePicture(QWidget *view, const QString &url, const QImage &placeholder = {});
