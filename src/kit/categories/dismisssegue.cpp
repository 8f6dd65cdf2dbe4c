/*
 * Implements a custom segue that makes the source's presenting controller dismiss it, animated. It
 * registers the segue in ScreenRegistry under a source class and identifier, with an empty
 * destination.
 */
#include "kit/categories/dismisssegue.h"

#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"

namespace DismissSegue {

void perform(const StoryboardSegue &segue)
{
    if (!segue.source)
        return;
    if (ViewController *presenting = segue.source->presentingViewController())
        presenting->dismissViewController(true);
}

void registerRoute(const QString &sourceClass, const QString &identifier)
{
    ScreenRegistry::registerRoute(
        sourceClass, identifier, {QString(), ScreenRegistry::SegueKind::Custom, &perform});
}

} // namespace DismissSegue
