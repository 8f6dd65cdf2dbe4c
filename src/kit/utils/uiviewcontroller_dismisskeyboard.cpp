/*
 * Ends text editing in a screen when the user presses somewhere that does not take focus while the
 * on-screen keyboard shows. setupForDismissKeyboard attaches a named TapWatch to the screen, or
 * reuses one already there. The watch's keyboard observer installs an application-wide event
 * filter when the keyboard shows and removes it when it hides. The filter checks mouse presses
 * inside the screen and calls tapAnywhereToDismissKeyboard, which clears the focus.
 */
#include "kit/utils/uiviewcontroller_dismisskeyboard.h"

#include "kit/utils/xkeyboardobsever.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QPointer>

namespace UIViewControllerDismissKeyboard {

namespace {

// Lets setupForDismissKeyboard find an existing watch among the screen's direct children.
const QString kWatchName = QStringLiteral("_dismissKeyboardWatch");

// Filters the application's presses while the keyboard shows; a press inside the screen ends
// editing there.
class TapWatch final : public QObject
{
public:
    explicit TapWatch(ViewController *screen)
        : QObject(screen)
        , m_screen(screen)
        , m_keyboard(new XKeyBoardObsever(this))
    {
        setObjectName(kWatchName);
        m_keyboard->setKeyboardWillShow(
            [this](const QRectF &, const XKeyBoardObsever::Motion &) { setWatching(true); });
        m_keyboard->setKeyboardWillHide(
            [this](const XKeyBoardObsever::Motion &) { setWatching(false); });
    }

    // Keeps the application from filtering through a destroyed object.
    ~TapWatch() override { setWatching(false); }

    XKeyBoardObsever *keyboard() const { return m_keyboard; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter only observes: every event still reaches its target. m_screen becomes null
        // once the screen is destroyed.
        if (event->type() != QEvent::MouseButtonPress || !m_screen)
            return false;
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && (target == m_screen || m_screen->isAncestorOf(target))
            && !takesFocusOnPress(target))
            tapAnywhereToDismissKeyboard(m_screen);
        return false;
    }

private:
    // A press on a widget that takes the focus by click moves the focus there already (Qt does
    // it before this filter runs); ending editing would take it away again.
    bool takesFocusOnPress(QWidget *target) const
    {
        // Walks up from the pressed widget and stops at the screen, so click-focus widgets above
        // the screen are ignored.
        for (QWidget *w = target; w; w = w->parentWidget()) {
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
                return true;
            if (w == m_screen)
                break;
        }
        return false;
    }

    void setWatching(bool on)
    {
        // Repeated show or hide reports change nothing, so the filter is installed at most once.
        if (on == m_watching || !qApp)
            return;
        m_watching = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    QPointer<ViewController> m_screen;
    XKeyBoardObsever *m_keyboard;
    bool m_watching = false;
};

} // namespace

XKeyBoardObsever *setupForDismissKeyboard(ViewController *screen)
{
    if (!screen)
        return nullptr;
    // A different child with the same name fails the cast, and a new watch is made.
    auto *watch = dynamic_cast<TapWatch *>(
        screen->findChild<QObject *>(kWatchName, Qt::FindDirectChildrenOnly));
    if (!watch)
        watch = new TapWatch(screen);
    return watch->keyboard();
}

void tapAnywhereToDismissKeyboard(ViewController *screen)
{
    if (!screen)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == screen || screen->isAncestorOf(focus)))
        focus->clearFocus();
}

} // namespace UIViewControllerDismissKeyboard
