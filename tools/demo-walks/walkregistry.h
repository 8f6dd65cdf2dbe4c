#pragma once

// The demo walks: short scripted visits of the real screens (open a screen, tap, wait for the
// server's answer, take a picture) that `./zhitu demo` runs offscreen against the demo server.
//
// How to add a walk:
//  1. Add one file under tools/demo-walks/walks/ (the build finds it by itself), e.g. plans.cpp:
//
//       #include "walk.h"
//       #include "walkregistry.h"
//
//       namespace {
//       void walkPlans(Walk &walk)
//       {
//           ViewController *list = walk.open(u"QDTrainViewController"_s);
//           walk.waitLoaded(list);                    // content or error placeholder shows
//           walk.snap(u"plans"_s);                    // DIR/plans/01-plans.png
//           walk.tap(u"2024年新员工入职培训"_s);        // a widget by its text or object name
//           walk.waitLoaded(walk.waitForScreen(u"QDPlanDetailViewController"_s));
//           walk.snap(u"plan-detail"_s);
//       }
//       } // namespace
//       ZHITU_DEMO_WALK("plans", walkPlans)
//
//  2. A screen that loads its content says so (ViewController::setLoadsContent() and
//     markContentLoaded()), so waitLoaded() knows when to take the picture.
//  3. Run it alone: build/tools/demo-walks/zhitu-demo-walks --walk plans --out DIR plus the
//     data folder and server options that `./zhitu demo` passes (see --help).
//
// A step that cannot go on (no such widget, a screen that never loads) ends its walk with a
// message naming the step; the other walks still run.

#include <QString>
#include <QStringList>

#include <functional>

class Walk;

class WalkRegistry final
{
public:
    WalkRegistry() = delete;

    using Function = std::function<void(Walk &)>;

    // Returns true, so that a registration can initialise a static.
    static bool add(const QString &name, Function function);
    static QStringList names(); // in name order
    static Function find(const QString &name); // empty for an unknown name
};

#define ZHITU_DEMO_WALK_CAT2(a, b) a##b
#define ZHITU_DEMO_WALK_CAT(a, b) ZHITU_DEMO_WALK_CAT2(a, b)
// Registers `function` (void(Walk &)) under `name` when the program starts.
#define ZHITU_DEMO_WALK(name, function)                                                            \
    namespace {                                                                                    \
    [[maybe_unused]] const bool ZHITU_DEMO_WALK_CAT(registered_, __LINE__)                         \
        = WalkRegistry::add(QStringLiteral(name), function);                                       \
    }
