#pragma once

// Registers every screen of the shell in ScreenRegistry under its class name, with the segue
// routes between them. The app calls it once at start-up, before the first screen opens.
void registerShellScreens();
