#pragma once

#include <QJsonArray>

// Fetches a chapter's slide pictures (its "slides" entries) into the image cache under the key
// the slide page looks them up by, so the slides of a downloaded chapter show offline. The
// fetches outlive the screen that asked, as the download does.
void prefetchSlides(const QJsonArray &slides);
