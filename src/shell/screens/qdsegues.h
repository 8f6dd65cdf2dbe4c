#pragma once

#include "platform/ui/storyboardsegue.h"

#include <QString>

class ViewController;

// The two segue kinds of the product, as ScreenRegistry routes.
//
//   // a push that needs a signed-in learner
//   QDSegues::registerNeedLoginPush(u"QDUserCenterViewController"_s,
//                                   u"NeedLoginPushSegue"_s, u"QDMyMessageViewController"_s);
//   // a push of the web page screen whose identifier is the page's address
//   QDSegues::registerWebPush(u"QDAboutViewController"_s, u"https://example.com/help"_s);
namespace QDSegues {

// The identifier under which screens gate a segue with the login gate.
inline constexpr char kNeedLoginPushSegue[] = "NeedLoginPushSegue";

// Pushes the destination on the source's navigation controller, animated, when the source's
// login gate lets it through; otherwise nothing (the gate has offered login already).
void performNeedLoginPush(const StoryboardSegue &segue);
// For a QDWebViewController destination: the identifier, when not empty, becomes its URL, and
// it is pushed on the source's navigation controller. Any other destination: nothing.
void performWebPush(const StoryboardSegue &segue);

void registerNeedLoginPush(
    const QString &sourceClass, const QString &identifier, const QString &destination);
void registerWebPush(const QString &sourceClass, const QString &pageAddress);

// What screens answer in shouldPerformSegue(): the login gate for "NeedLoginPushSegue", true
// for every other identifier.
bool shouldPerform(ViewController *source, const QString &identifier);

} // namespace QDSegues
