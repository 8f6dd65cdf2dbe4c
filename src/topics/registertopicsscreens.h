#pragma once

// Registers the board's screens that other layers open by name, and the routes into them.
void registerTopicsScreens();
