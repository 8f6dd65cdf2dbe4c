/*
 * Builds a black panel with the "moviePlay" picture and a centered plain-text label beneath it.
 * resizeEvent keeps both centered around the vertical middle at any size.
 */
#include "learning/microcourse/videoerrorview.h"

#include "kit/cache/sximagecache.h"

#include <QLabel>
#include <QPixmap>

namespace {

void paintBlack(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
}

QLabel *whiteText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

VideoErrorView::VideoErrorView(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_text(whiteText(text, this))
{
    paintBlack(this);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(QPixmap::fromImage(SXImageCache::imageNamed(QStringLiteral("moviePlay"))));
}

void VideoErrorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a height of 200 the middle is 100, so the picture takes rows 60 to 109 and the text rows
    // 114 to 137, with a 4-pixel gap between them.
    const int middle = height() / 2;
    m_picture->setGeometry(0, middle - 40, width(), 50);
    m_text->setGeometry(0, middle + 14, width(), 24);
}
