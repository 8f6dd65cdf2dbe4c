#pragma once

// Registers the board's screens that other layers open by name.
void registerTopicsScreens();
