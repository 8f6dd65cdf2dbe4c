/*
 * Draws twelve spokes around the centre and lights them in turn. A looping animation counts from 0
 * to 12 once a second, and each value change repaints. The spoke at the head is faintest and the
 * one just before it brightest. startAnimating() and stopAnimating() tie visibility to
 * m_hidesWhenStopped.
 */
#include "platform/ui/table/activityindicatorview.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr int kSpokes = 12;
constexpr int kTurnMs = 1000;
} // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_spin(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setStartValue(0);
    m_spin->setEndValue(kSpokes);
    m_spin->setDuration(kTurnMs);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // It is stopped at construction, so it starts hidden; clearing hidesWhenStopped later does not
    // show it again.
    setVisible(!m_hidesWhenStopped);
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    m_spin->start();
    show();
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    m_spin->stop();
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (hides && !m_animating)
        hide();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The radius is at most 10, else half the smaller side minus 1. Bounds of 6 points or less on
    // the smaller side draw nothing.
    const qreal radius = std::min(10.0, std::min(width(), height()) / 2.0 - 1);
    if (radius <= 2)
        return;
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor base = m_style == Style::White ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80);
    const int head = m_spin->currentValue().toInt();
    for (int i = 0; i < kSpokes; ++i) {
        QColor c = base;
        // Example: with head 3, spoke 3 gets alpha 0.25, and spoke 2 gets 0.25 + 0.75 * 11/12,
        // about 0.94.
        c.setAlphaF(0.25f + 0.75f * float((i - head + kSpokes) % kSpokes) / kSpokes);
        painter.setPen(QPen(c, radius / 4, Qt::SolidLine, Qt::RoundCap));
        // Each spoke runs from half the radius out to the radius; the painter then turns 30
        // degrees for the next one.
        painter.drawLine(QPointF(0, -radius / 2), QPointF(0, -radius));
        painter.rotate(360.0 / kSpokes);
    }
}
