#pragma once

#include <QFont>

// The font the chat draws emoji keys in: the phone's "AppleColorEmoji", which on Linux resolves
// to the colour emoji font Noto Color Emoji.
QFont emojiFont(int pixelSize);
