#include "learning/microcourse/coursepicture.h"

#include <QLabel>
#include <QPixmap>

void setCoursePicture(QWidget *view, const QString &url, const QImage &placeholder)
{
    Q_UNUSED(url);
    if (auto *label = qobject_cast<QLabel *>(view))
        label->setPixmap(QPixmap::fromImage(placeholder));
}
