#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class ViewController;

// Opens screens by their registry name, so a screen of a higher layer, or one that is not built
// yet, is reached without its header. Inputs are set as Qt properties of the new screen before it
// shows (a property the screen does not declare becomes a dynamic one). A name that is not
// registered opens nothing and is logged once per run.
//
//   ScreenOpener::push(this, u"QDCourseDetailViewController"_s,
//       {{u"course_id"_s, course->id}, {u"allowPlayVideo"_s, true}});
namespace ScreenOpener {

// The callback type of inputs such as a binding screen's "onBindSucc".
using Action = std::function<void()>;

// A new screen with its inputs set, or nullptr when `identifier` is not registered.
ViewController *make(const QString &identifier, const QVariantMap &inputs = {});
// Sets the inputs on a screen made elsewhere (a segue's destination).
void setInputs(ViewController *screen, const QVariantMap &inputs);
// Pushes it on `from`'s navigation controller (animated); answers whether it did.
bool push(ViewController *from, const QString &identifier, const QVariantMap &inputs = {});
// Presents it modally from `from` (animated); answers whether it did.
bool present(ViewController *from, const QString &identifier, const QVariantMap &inputs = {});

} // namespace ScreenOpener
