#pragma once

// Registers the sign-in, sign-up and nickname screens and their presented navigations.
void registerAccountScreens();
