/*
 * Counts down in the title with Clock ticks one second apart, each tick scheduling the next. A
 * generation counter makes ticks from a stopped or replaced countdown do nothing. applyTitle ends
 * a countdown, whether it ran out or was stopped, restores the kept title and frees the completion
 * for a single call.
 */
#include "kit/widgets/sxdelaybutton.h"

#include "kit/categories/uiview_animates.h"
#include "platform/core/clock.h"

using namespace std::chrono_literals;

SXDelayButton::SXDelayButton(QWidget *parent)
    : SXAsynActionButton(parent)
{ }

SXDelayButton::~SXDelayButton() = default;

void SXDelayButton::setDelay(int seconds, const QString &title, Complete complete)
{
    m_keptTitle = title;
    m_secondsLeft = seconds;
    m_complete = std::move(complete);
    m_timerRunning = true;
    // Bumping the generation makes any tick still pending from an earlier countdown return at
    // once.
    ++m_timerGeneration;
    scheduleTick();
    m_delaying = true;
    // The first number shows at once. With 3 seconds the title reads 3" now, then 2", 1" and 0"
    // each second later; the fifth call sees -1, restores the title and reports true.
    timeGoes();
    UIViewAnimates::sx_animatesFake(this);
}

void SXDelayButton::scheduleTick()
{
    const quint64 generation = m_timerGeneration;
    Clock::singleShot(1s, this, [this, generation] {
        if (!m_timerRunning || generation != m_timerGeneration)
            return;
        // The next tick is booked before timeGoes(). If timeGoes() ends the countdown, it bumps
        // the generation, so that booked tick returns.
        scheduleTick();
        timeGoes();
    });
}

void SXDelayButton::timeGoes()
{
    if (m_secondsLeft < 0) {
        applyTitle();
        // The completion is taken out before it is called, so it runs only once.
        if (auto complete = std::exchange(m_complete, {}))
            complete(true);
    } else {
        setText(QString::number(m_secondsLeft) + u'"');
    }
    --m_secondsLeft;
}

void SXDelayButton::stopSetDelayTitle()
{
    applyTitle();
    if (auto complete = std::exchange(m_complete, {}))
        complete(false);
}

void SXDelayButton::applyTitle()
{
    m_timerRunning = false;
    ++m_timerGeneration;
    // A null kept title means no countdown kept one, and the current text stays.
    if (!m_keptTitle.isNull()) {
        setText(m_keptTitle);
        UIViewAnimates::sx_animatesFake(this);
    }
    m_keptTitle.clear();
    m_delaying = false;
}
