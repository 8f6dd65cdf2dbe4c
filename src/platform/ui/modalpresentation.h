#pragma once

#include <functional>

class QObject;
class ViewController;

// The mechanics behind ViewController::presentViewController()/dismissViewController(): the
// presented screen becomes a child of the presenter's window that covers it, slides up, and
// goes down again on dismissal. Screens call the ViewController methods, not this.
class ModalPresentation final
{
public:
    ModalPresentation() = delete;

    static void present(ViewController *presenter, ViewController *screen, bool animated,
        QObject *context, std::function<void()> completion);
    // `presenter` may be nullptr (nothing to dismiss): the completion still runs once.
    static void dismiss(ViewController *presenter, bool animated, QObject *context,
        std::function<void()> completion);
};
