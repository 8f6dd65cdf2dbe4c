#pragma once

#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"

// Stands in for a screen that another part of the app builds, under that screen's registry
// name. Its object name is the name it was made under, and the inputs an opener set arrive as
// dynamic properties, so a test checks what would have opened and with what.
//
//   RecordingScreen::registerAs(u"QDTrainViewController"_s);
//   ... tap ...
//   auto *top = qobject_cast<RecordingScreen *>(nav->topViewController());
//   QCOMPARE(top->objectName(), u"QDTrainViewController"_s);
class RecordingScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordingScreen)
public:
    explicit RecordingScreen(const QString &name)
    {
        setObjectName(name);
        setTitle(name);
    }

    static void registerAs(const QString &name)
    {
        ScreenRegistry::registerScreen(name, [name] { return new RecordingScreen(name); });
    }
    // `screen` when it is a recording screen made under `name`, else nullptr.
    static RecordingScreen *as(ViewController *screen, const QString &name)
    {
        auto *recording = qobject_cast<RecordingScreen *>(screen);
        return recording && recording->objectName() == name ? recording : nullptr;
    }
};
