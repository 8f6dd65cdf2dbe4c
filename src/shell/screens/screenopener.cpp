/*
 * Builds screens by registry name and hands them their inputs as Qt properties. make looks the
 * name up, instantiates the screen and sets its inputs; push and present call make, then show the
 * result on the navigation controller or modally. Every failure answers nullptr or false instead
 * of showing anything, and unknown names and mistyped inputs share one per-run set of warnings.
 */
#include "shell/screens/screenopener.h"

#include "platform/core/softassert.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"

#include <QSet>

namespace {

// Warns once per run and name, so repeated taps on a tile of an unbuilt screen stay quiet.
void warnOnce(const QString &what, const QString &name)
{
    // Function-local static: it lives for the whole run and holds both kinds of warning, keyed by
    // kind and name, e.g. "no screen registered as:QDFoo".
    static QSet<QString> warned;
    const QString key = what + u':' + name;
    if (warned.contains(key))
        return;
    warned.insert(key);
    qCWarning(lcZhitu).noquote() << what << name;
}

} // namespace

ViewController *ScreenOpener::make(const QString &identifier, const QVariantMap &inputs)
{
    // An empty name is refused before the lookup and logged like an unknown one.
    if (identifier.isEmpty() || !ScreenRegistry::contains(identifier)) {
        warnOnce(QStringLiteral("no screen registered as"), identifier);
        return nullptr;
    }
    ViewController *screen = ScreenRegistry::instantiate(identifier);
    if (screen)
        setInputs(screen, inputs);
    return screen;
}

void ScreenOpener::setInputs(ViewController *screen, const QVariantMap &inputs)
{
    if (!screen)
        return;
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // setProperty answers false for a dynamic property, which is fine; a declared one of
        // another type is a contract broken between two screens.
        const int index = screen->metaObject()->indexOfProperty(name.constData());
        // The index tells the two failures apart: -1 means the name became a dynamic property, and
        // 0 or more means a declared property refused the value's type.
        if (!screen->setProperty(name.constData(), it.value()) && index >= 0) {
            warnOnce(
                QStringLiteral("input of the wrong type:"), screen->className() + u'.' + it.key());
        }
    }
}

bool ScreenOpener::push(ViewController *from, const QString &identifier, const QVariantMap &inputs)
{
    // Checked before make, so no screen is built that has nowhere to go.
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation)
        return false;
    ViewController *screen = make(identifier, inputs);
    if (!screen)
        return false;
    navigation->pushViewController(screen, true);
    return true;
}

bool ScreenOpener::present(
    ViewController *from, const QString &identifier, const QVariantMap &inputs)
{
    if (!from)
        return false;
    ViewController *screen = make(identifier, inputs);
    if (!screen)
        return false;
    from->presentViewController(screen, true);
    return true;
}
