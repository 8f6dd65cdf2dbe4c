#pragma once

class ViewController;

// Whether `screen` was presented modally: it is what its presenter presented, or it is the
// first screen of a navigation controller that was presented. A later screen of such a stack
// answers false (it has a back button instead of a close button).
bool isPresentModal(const ViewController *screen);
