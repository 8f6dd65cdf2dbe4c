#pragma once

// The micro-course screens by class name, and the comment list's "report" segue to the board's
// report screen (registered by the board).
void registerMicroCourseScreens();
