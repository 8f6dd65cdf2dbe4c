#pragma once

#include "platform/ui/storyboardsegue.h"

#include <QString>

// A segue that closes the modal presentation its source screen stands in: the screen that
// presented the source (or the navigation stack holding it) dismisses it, animated. It has no
// destination.
//
//   DismissSegue::registerRoute(u"QDAboutViewController"_s, u"close"_s);
//   about->performSegue(u"close"_s, sender); // the about screen's modal stack goes away
namespace DismissSegue {

// Dismisses what presented the segue's source; nothing when the source was not presented.
void perform(const StoryboardSegue &segue);
void registerRoute(const QString &sourceClass, const QString &identifier);

} // namespace DismissSegue
