/*
 * Shows busy indicators and short text hints on top of widgets. showHudInView() puts a busy
 * HintIndicator over a view and stores it on the screen as a dynamic property that wraps a guarded
 * pointer. hud() reads that property back, and hideHud() dismisses whatever it still points to.
 * showHint() needs no screen: it uses the key window, or the active window if there is none, and
 * sets the hint to dismiss itself after a fixed time.
 */
#include "chat/kit/base/uiviewcontroller_hud.h"

#include "platform/ui/hintindicator.h"
#include "platform/ui/phonewindow.h"

#include <QApplication>
#include <QPointer>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr auto kHintDuration = 2s;
constexpr int kHintOffset = 180;
constexpr int kHintMargin = 10;
const char kHudProperty[] = "chatKitHud";

// The screen keeps its last indicator under a guarded pointer: a hidden indicator removes
// itself and the screen then has none.
struct HudHolder
{
    QPointer<HintIndicator> indicator;
};

} // namespace

Q_DECLARE_METATYPE(HudHolder)

HintIndicator *showHudInView(QWidget *screen, QWidget *view, const QString &hint)
{
    if (!view)
        return nullptr;
    HintIndicator *indicator = HintIndicator::showOnView(view, hint, HintIndicator::Mode::Busy);
    if (screen)
        screen->setProperty(kHudProperty, QVariant::fromValue(HudHolder {indicator}));
    return indicator;
}

HintIndicator *hud(const QWidget *screen)
{
    if (!screen)
        return nullptr;
    // An unset property converts to a default HudHolder, whose null pointer gives nullptr here.
    return screen->property(kHudProperty).value<HudHolder>().indicator.data();
}

void hideHud(QWidget *screen)
{
    if (HintIndicator *indicator = hud(screen))
        indicator->dismiss();
}

HintIndicator *showHint(const QString &text, float yOffset)
{
    QWidget *window = PhoneWindow::keyWindow();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    HintIndicator *hint = HintIndicator::showOnView(window, text, HintIndicator::Mode::Text);
    hint->setTouchesPassThrough(true);
    hint->setMargin(kHintMargin);
    // yOffset is truncated toward zero before it is added to the fixed offset, so 12.7 gives 192.
    hint->setYOffset(kHintOffset + static_cast<int>(yOffset));
    hint->dismissAfter(kHintDuration);
    return hint;
}
