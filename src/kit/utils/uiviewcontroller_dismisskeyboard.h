#pragma once

class ViewController;
class XKeyBoardObsever;

// Lets a person put the keyboard away by tapping anywhere in a screen.
namespace UIViewControllerDismissKeyboard {

// While the keyboard shows, a press anywhere in the screen's view ends editing there; a press on
// a widget that takes the focus by click (a field, a button) moves the focus to that widget
// instead, as Qt does, so pressing the field being edited keeps editing it. The watch lives as long
// as the screen; a second call keeps the first watch. Answers the keyboard observer the watch
// follows (owned by the screen), through which the app or a test can also report keyboard changes;
// null for a null screen.
XKeyBoardObsever *setupForDismissKeyboard(ViewController *screen);

// Ends editing in the screen's view: the widget inside it that has the focus gives it up.
void tapAnywhereToDismissKeyboard(ViewController *screen);

} // namespace UIViewControllerDismissKeyboard
