/*
 * A checkable button that paints its own background and title and can cross-fade the title with a
 * spinner made on first use. setLoading starts or stops the spinner and runs m_fade from the
 * current title opacity to 0 or 1. Each animation step sets the title opacity, sets the spinner's
 * opacity effect to the complement, and repaints. setSelected and any enabled change both call
 * setLoading(false). paintEvent draws the background, darker while pressed, then the title at the
 * faded opacity.
 */
#include "kit/widgets/sxasynactionbutton.h"

#include "platform/ui/table/activityindicatorview.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

SXAsynActionButton::SXAsynActionButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_fade(new QVariantAnimation(this))
{
    // Being checkable means isChecked() holds the selected state that paintEvent reads.
    setCheckable(true);
    // Selection is set by code, not by a click.
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
    m_fade->setDuration(kFadeMs);
    // The two opacities always add up to 1: a title at 0.3 leaves the spinner at 0.7.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_titleOpacity = v.toReal();
        if (m_indicator) {
            // indicator() gives every spinner it makes a QGraphicsOpacityEffect, and this cast
            // relies on that.
            auto *effect = static_cast<QGraphicsOpacityEffect *>(m_indicator->graphicsEffect());
            effect->setOpacity(1.0 - m_titleOpacity);
        }
        update();
    });
}

ActivityIndicatorView *SXAsynActionButton::indicator()
{
    if (!m_indicator) {
        m_indicator = new ActivityIndicatorView(ActivityIndicatorView::Style::White, this);
        // The spinner covers the whole button; resizeEvent keeps it that size.
        m_indicator->setGeometry(rect());
        m_indicator->setHidesWhenStopped(true);
        m_indicator->setGraphicsEffect(new QGraphicsOpacityEffect(m_indicator));
    }
    return m_indicator;
}

void SXAsynActionButton::setLoading(bool loading)
{
    m_loading = loading;
    ActivityIndicatorView *spinner = indicator();
    auto *effect = static_cast<QGraphicsOpacityEffect *>(spinner->graphicsEffect());
    if (loading) {
        // The spinner starts invisible and fades in as the title fades out.
        effect->setOpacity(0);
        spinner->startAnimating();
    } else {
        spinner->stopAnimating();
    }
    // Restarting from the current opacity avoids a jump: if loading is turned off halfway at 0.5,
    // the title fades from 0.5 to 1.
    m_fade->stop();
    m_fade->setStartValue(m_titleOpacity);
    m_fade->setEndValue(loading ? 0.0 : 1.0);
    m_fade->start();
}

void SXAsynActionButton::setSelected(bool selected)
{
    setChecked(selected);
    setLoading(false);
}

void SXAsynActionButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Any enable or disable also ends the loading look.
    if (event->type() == QEvent::EnabledChange)
        setLoading(false);
}

void SXAsynActionButton::setTitleColor(const QColor &normal, const QColor &selected)
{
    m_titleColor = normal;
    m_selectedTitleColor = selected;
    update();
}

void SXAsynActionButton::setBackgroundColors(const QColor &normal, const QColor &selected)
{
    m_backgroundColor = normal;
    m_selectedBackgroundColor = selected;
    update();
}

void SXAsynActionButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_indicator)
        m_indicator->setGeometry(rect());
}

void SXAsynActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool selected = isChecked();
    // The selected colour is used only when it is valid. An invalid normal colour means no
    // background is filled.
    const QColor background = selected && m_selectedBackgroundColor.isValid()
        ? m_selectedBackgroundColor
        : m_backgroundColor;
    if (background.isValid())
        painter.fillRect(rect(), isDown() ? background.darker(110) : background);
    // A disabled title is drawn at 60% of the faded opacity, so 0.5 becomes 0.3.
    painter.setOpacity(m_titleOpacity * (isEnabled() ? 1.0 : 0.6));
    painter.setPen(
        selected && m_selectedTitleColor.isValid() ? m_selectedTitleColor : m_titleColor);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
