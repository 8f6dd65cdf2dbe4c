#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

class PhoneWindow;
class QWidget;
class ViewController;

// A step that cannot go on. It ends its walk at once, from however deep in the walk's own code
// it was found; the runner prints the message and goes on with the next walk. Thrown only from
// the walk's frames, never through Qt's event handling.
class WalkFailure final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One run of a demo walk: a phone window of its own, driven offscreen with real clicks, and the
// folder its pictures go to (OUT/<walk>/<NN>-<step>.png). Every wait is bounded; a step that
// fails throws WalkFailure with a message that names what it waited for or looked for.
class Walk final
{
public:
    static constexpr std::chrono::seconds kDefaultWait {10};

    Walk(const QString &name, const QString &outDir);
    ~Walk();
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    QString name() const { return m_name; }
    QString pictureFolder() const;
    QStringList pictures() const { return m_pictures; }

    // Opens the screen registered as `identifier` as the first screen of a fresh window, inside
    // the app's navigation controller, with each of `properties` (Qt properties the screen
    // declares) set before it loads. The walk's earlier window closes.
    ViewController *open(const QString &identifier, const QVariantMap &properties = {});
    // Pushes the screen registered as `identifier` onto the window's navigation controller.
    ViewController *push(const QString &identifier, const QVariantMap &properties = {});
    // The screen that shows: the last one presented, else the navigation controller's top.
    ViewController *topScreen() const;
    PhoneWindow *window() const { return m_window.get(); }

    // Waits until `screen` says it has loaded: its content or its error placeholder shows.
    void waitLoaded(ViewController *screen, std::chrono::milliseconds bound = kDefaultWait);
    // Waits until the screen that shows is of class `className` and has finished appearing.
    ViewController *waitForScreen(
        const QString &className, std::chrono::milliseconds bound = kDefaultWait);
    // Waits until `done` answers true; `what` says what was awaited in the failure message.
    void waitUntil(const QString &what, const std::function<bool()> &done,
        std::chrono::milliseconds bound = kDefaultWait);
    // Lets the event loop run for `time` (an animation ends, a hint fades in).
    void settle(std::chrono::milliseconds time = std::chrono::milliseconds(400));

    // The visible widget whose object name or text (its "text" or "title" property) is `key`:
    // in the screen that shows first, then anywhere in the window (bars, alerts, overlays).
    QWidget *find(const QString &key) const;
    template<typename T> T *find(const QString &key) const
    {
        T *widget = qobject_cast<T *>(find(key));
        if (!widget)
            fail(QStringLiteral("“%1” is not a %2")
                     .arg(key, QLatin1String(T::staticMetaObject.className())));
        return widget;
    }
    // A left click in the middle of `widget`, as a finger's tap.
    void tap(QWidget *widget);
    void tap(const QString &key) { tap(find(key)); }
    // Types `text` into `widget` (a line edit or text view): Latin letters key by key, Chinese
    // as an input method commits it.
    void type(QWidget *widget, const QString &text);

    // Saves a picture of the window as OUT/<walk>/<NN>-<step>.png (NN counts from 01) and
    // answers its path.
    QString snap(const QString &step);

    [[noreturn]] void fail(const QString &why) const;

private:
    ViewController *instantiate(const QString &identifier, const QVariantMap &properties) const;

    QString m_name;
    QString m_outDir;
    QStringList m_pictures;
    std::unique_ptr<PhoneWindow> m_window;
};
