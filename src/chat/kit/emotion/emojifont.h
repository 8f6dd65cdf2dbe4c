#pragma once

#include <QFont>

// The font the chat draws emoji keys in: the phone's "AppleColorEmoji", which on Linux resolves
// to the colour emoji font Noto Color Emoji.
QFont emojiFont(int pixelSize);

// `font` with the colour emoji font behind its own family, so emoji inside a text are drawn in
// colour too.
QFont withColourEmoji(const QFont &font);
