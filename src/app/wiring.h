#pragma once

// The composition root's two start-up steps, called once before the first screen exists (the
// app, the demo walks and the demo sign-in call them alike):
//
// wireLayers() fills every upward hook: the calls that a lower layer makes into a higher one
// (the api layer into the user manager and the messaging bridge, the shell into the messaging
// bridge and the study-progress store). Nothing else sets them; until this runs each answers
// "nobody" and does nothing.
void wireLayers();

// Registers every layer's screens and segue routes in the screen registry.
void registerScreens();
