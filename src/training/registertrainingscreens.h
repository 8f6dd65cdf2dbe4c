#pragma once

// Registers the training screens (plans, their courses and exams) under their storyboard
// identifiers, and the segues between them.
void registerTrainingScreens();
