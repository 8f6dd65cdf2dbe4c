#pragma once

// Registers the learning screens (the home page, ...) under their storyboard identifiers.
void registerLearningScreens();
