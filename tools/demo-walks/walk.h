#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class PhoneWindow;
class QAbstractButton;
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
    // Whether something called `key` shows (as find() looks), without failing.
    bool shows(const QString &key) const;
    template<typename T> T *find(const QString &key) const
    {
        T *widget = qobject_cast<T *>(find(key));
        if (!widget)
            fail(QStringLiteral("“%1” is not a %2")
                     .arg(key, QLatin1String(T::staticMetaObject.className())));
        return widget;
    }
    // The button called `key` (its text or object name) where a finger finds it: on the alert or
    // sheet that is open, else on the screen that shows, else anywhere in the window. A label of
    // the same text (an alert's title) is never taken for it.
    QAbstractButton *findButton(const QString &key) const;
    // A left click in the middle of `widget`, as a finger's tap. Fails when something else
    // covers that point (an alert, a prompt): a finger would tap that instead.
    void tap(QWidget *widget);
    void tap(const QString &key) { tap(find(key)); }
    // The same at `point` of `widget` (a segment of a segmented control).
    void tapAt(QWidget *widget, QPoint point);
    void tapButton(const QString &key);
    // Types `text` into `widget` (a line edit or text view): Latin letters key by key, Chinese
    // as an input method commits it.
    void type(QWidget *widget, const QString &text);

    // Runs `step`, then waits until the demo server has answered `endpoint` once more than
    // before the step: an API endpoint ("card_pay"; "old/..." of the older server) or
    // "/payment". Fails unless the answer's "ret" is `ret` (0: done). The steps of a walk that
    // change the server's state prove they reached it this way.
    void expectRequest(const QString &endpoint, const std::function<void()> &step, int ret = 0,
        std::chrono::milliseconds bound = std::chrono::seconds(15));

    // Saves a picture of the window as OUT/<walk>/<NN>-<step>.png (NN counts from 01) and
    // answers its path. Fails when an alert or sheet is open: it would cover what the step shows
    // (a prompt left from start-up, say). snapOverlay() is the picture of an open one.
    QString snap(const QString &step);
    QString snapOverlay(const QString &step);
    // The picture of the window as a failed step left it (whatever covers it), for the runner.
    QString snapFailure();

    [[noreturn]] void fail(const QString &why) const;

private:
    // What the demo server has answered so far: endpoint -> {"count", "ret"}.
    QVariantMap serverAnswers() const;
    // `ofOverlay`: whether an alert or sheet must be open (true) or must not (false).
    QString takePicture(const QString &step, std::optional<bool> ofOverlay);
    ViewController *instantiate(const QString &identifier, const QVariantMap &properties) const;

    QString m_name;
    QString m_outDir;
    QStringList m_pictures;
    std::unique_ptr<PhoneWindow> m_window;
};
