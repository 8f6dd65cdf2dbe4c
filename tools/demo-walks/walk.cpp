/*
 * Drives the app's screens through a demo walk and saves a numbered picture per step. A Walk owns
 * one PhoneWindow at a time: open replaces it with a new navigation stack rooted at a registered
 * screen, push adds screens onto that stack, and find, findButton, tap and type act first on the
 * top screen and then on the whole window. Waits spin the event loop through QTest until a
 * condition holds or a bound runs out. Every failure throws WalkFailure through fail, so a walk
 * stops at its first failed step. expectRequest compares the demo server's per-endpoint counters
 * before and after a step.
 */
#include "walk.h"

#include "api/serverroots.h"
#include "platform/ui/buttonoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three significant digits: 2500 ms gives "2.5 s", 12345 ms gives "12.3 s".
QString seconds(std::chrono::milliseconds time)
{
    return QString::number(double(time.count()) / 1000.0, 'g', 3) + u" s";
}

// Whether `widget` is called `key`: by object name, or by its shown text or title.
bool isCalled(const QWidget *widget, const QString &key)
{
    if (widget->objectName() == key)
        return true;
    // Only string-typed values count, so a widget lacking the property, or holding another type in
    // it, never matches this way.
    for (const char *property : {"text", "title"}) {
        const QVariant value = widget->property(property);
        if (value.typeId() == QMetaType::QString && value.toString() == key)
            return true;
    }
    return false;
}

// Searches every descendant, though not root itself, and answers the first visible match in
// findChildren order.
QWidget *findIn(QWidget *root, const QString &key)
{
    if (!root)
        return nullptr;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (widget->isVisible() && isCalled(widget, key))
            return widget;
    }
    return nullptr;
}

// Like findIn, but only buttons qualify, and only their object name or text, not a title.
QAbstractButton *buttonIn(QWidget *root, const QString &key)
{
    if (!root)
        return nullptr;
    const QList<QAbstractButton *> all = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : all) {
        if (button->isVisible() && (button->objectName() == key || button->text() == key))
            return button;
    }
    return nullptr;
}

// The alert or sheet on top of the window, if one is open.
QWidget *openOverlay(QWidget *window)
{
    // The last visible overlay in findChildren order is taken as the one on top.
    QWidget *top = nullptr;
    for (ButtonOverlay *overlay : window->findChildren<ButtonOverlay *>()) {
        if (overlay->isVisible())
            top = overlay; // the newest comes last
    }
    return top;
}

// Builds text such as a class name, then the object name, then the shown text in quotes; when a
// widget has both, the title wins because it is read last.
QString describe(const QWidget *widget)
{
    if (!widget)
        return u"nothing"_s;
    QString text;
    for (const char *property : {"text", "title"}) {
        if (const QVariant value = widget->property(property); value.typeId() == QMetaType::QString)
            text = value.toString();
    }
    return QString::fromLatin1(widget->metaObject()->className())
        + (widget->objectName().isEmpty() ? QString() : u" "_s + widget->objectName())
        + (text.isEmpty() ? QString() : u" “"_s + text + u"”"_s);
}

} // namespace

Walk::Walk(const QString &name, const QString &outDir)
    : m_name(name)
    , m_outDir(outDir)
{ }

Walk::~Walk() = default;

QString Walk::pictureFolder() const
{
    return QDir(m_outDir).filePath(m_name);
}

// Every given property must exist on the screen's meta-object and accept the value; otherwise the
// screen is deleted before fail throws, so it does not leak.
ViewController *Walk::instantiate(const QString &identifier, const QVariantMap &properties) const
{
    ViewController *screen = ScreenRegistry::instantiate(identifier);
    if (!screen)
        fail(u"no screen is registered as “"_s + identifier + u"”"_s);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QByteArray property = it.key().toUtf8();
        if (screen->metaObject()->indexOfProperty(property.constData()) < 0
            || !screen->setProperty(property.constData(), it.value())) {
            delete screen;
            fail(identifier + u" has no property “"_s + it.key() + u"” that takes "_s
                + QString::fromLatin1(it.value().typeName()));
        }
    }
    return screen;
}

ViewController *Walk::open(const QString &identifier, const QVariantMap &properties)
{
    // The screen is built before the old window goes, so an unknown identifier leaves the earlier
    // window showing.
    ViewController *screen = instantiate(identifier, properties);
    m_window.reset(); // the earlier window, with its screens
    m_window = std::make_unique<PhoneWindow>();
    m_window->setWindowTitle(QStringLiteral("知途"));
    m_window->setRootViewController(new QDNavigationController(screen));
    m_window->makeKeyAndVisible();
    // The QPointer makes a screen deleted during the wait read as not appeared instead of
    // dangling.
    waitUntil(identifier + u" appears"_s,
        [screen = QPointer<ViewController>(screen)] { return screen && screen->isAppeared(); });
    return screen;
}

ViewController *Walk::push(const QString &identifier, const QVariantMap &properties)
{
    auto *navigation
        = m_window ? qobject_cast<NavigationController *>(m_window->rootViewController()) : nullptr;
    if (!navigation)
        fail(u"no window to push "_s + identifier + u" onto: open a screen first"_s);
    ViewController *screen = instantiate(identifier, properties);
    navigation->pushViewController(screen, true);
    // Waits by class name and answers whatever then tops the stack, which is the pushed screen
    // once the wait passes.
    return waitForScreen(screen->className());
}

ViewController *Walk::topScreen() const
{
    if (!m_window)
        return nullptr;
    ViewController *top = m_window->topViewController();
    // Descends through nested navigation controllers; one with an empty stack is answered itself.
    while (auto *navigation = qobject_cast<NavigationController *>(top)) {
        ViewController *inner = navigation->topViewController();
        if (!inner)
            break;
        top = inner;
    }
    return top;
}

void Walk::waitLoaded(ViewController *screen, std::chrono::milliseconds bound)
{
    if (!screen)
        fail(QStringLiteral("no screen to wait for"));
    // Guarded so that a screen deleted during the wait counts as not loaded instead of being read
    // after deletion.
    const QPointer<ViewController> guard(screen);
    const QString name = screen->className();
    waitUntil(
        name + u" says it has loaded"_s, [guard] { return guard && guard->isContentLoaded(); },
        bound);
}

ViewController *Walk::waitForScreen(const QString &className, std::chrono::milliseconds bound)
{
    waitUntil(
        className + u" shows"_s,
        [this, className] {
            ViewController *top = topScreen();
            return top && top->className() == className && top->isAppeared();
        },
        bound);
    return topScreen();
}

void Walk::waitUntil(
    const QString &what, const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    // qWaitFor keeps processing events between checks, so the app goes on running while this
    // waits.
    if (QTest::qWaitFor(done, int(bound.count())))
        return;
    const ViewController *top = topScreen();
    // The message names the screen on top at timeout, which usually tells what the walk got
    // instead.
    fail(u"waited "_s + seconds(bound) + u" for: "_s + what + u" (showing: "_s
        + (top ? top->className() : u"nothing"_s) + u')');
}

void Walk::settle(std::chrono::milliseconds time)
{
    // A fixed wait, for steps with no condition to watch.
    QTest::qWait(int(time.count()));
}

QWidget *Walk::find(const QString &key) const
{
    if (!m_window)
        fail(u"no window to look for “"_s + key + u"” in: open a screen first"_s);
    // The top screen is searched first, so its widgets win over same-named ones elsewhere in the
    // window.
    if (QWidget *widget = findIn(topScreen(), key))
        return widget;
    if (QWidget *widget = findIn(m_window.get(), key))
        return widget;
    fail(u"nothing called “"_s + key + u"” shows on "_s
        + (topScreen() ? topScreen()->className() : u"the window"_s));
}

bool Walk::shows(const QString &key) const
{
    // The non-throwing form of find, for steps that branch on what shows.
    return m_window && (findIn(topScreen(), key) || findIn(m_window.get(), key));
}

QAbstractButton *Walk::findButton(const QString &key) const
{
    if (!m_window)
        fail(u"no window to look for the button “"_s + key + u"” in: open a screen first"_s);
    // While an alert or sheet is open, a button elsewhere would fail instead of being tapped
    // behind it.
    if (QWidget *overlay = openOverlay(m_window.get())) {
        // An open alert takes every tap: its buttons or none.
        if (QAbstractButton *button = buttonIn(overlay, key))
            return button;
        fail(u"the open "_s + describe(overlay) + u" has no button “"_s + key + u"”"_s);
    }
    if (QAbstractButton *button = buttonIn(topScreen(), key))
        return button;
    if (QAbstractButton *button = buttonIn(m_window.get(), key))
        return button;
    fail(u"no button “"_s + key + u"” shows on "_s
        + (topScreen() ? topScreen()->className() : u"the window"_s));
}

void Walk::tap(QWidget *widget)
{
    tapAt(widget, widget ? widget->rect().center() : QPoint());
}

void Walk::tapAt(QWidget *widget, QPoint centre)
{
    if (!widget || !widget->isVisible())
        fail(QStringLiteral("tapped a widget that does not show"));
    if (!widget->isEnabled())
        fail(describe(widget) + u" is disabled"_s);
    // The hit test runs only for widgets in the walk's own window; widgets in any other top-level
    // window are clicked unchecked.
    if (m_window && widget->window() == m_window.get()) {
        // What a finger at that point would touch: the widget, a part of it, or (for a widget
        // that lets taps through) the one below it; never something on top of it.
        QWidget *hit = m_window->childAt(widget->mapTo(m_window.get(), centre));
        // A widget with WA_TransparentForMouseEvents lets the hit fall to an ancestor, which still
        // counts as reaching it.
        const bool reaches = hit == widget || widget->isAncestorOf(hit)
            || (hit && hit->isAncestorOf(widget)
                && widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        if (!reaches)
            fail(u"a tap on "_s + describe(widget) + u" would land on "_s + describe(hit));
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, centre);
}

void Walk::tapButton(const QString &key)
{
    tap(findButton(key));
}

QVariantMap Walk::serverAnswers() const
{
    // The main server root must be a URL with a host, as given by --main-server.
    const QUrl api(ServerRoots::value(u"main"_s, QString()));
    if (!api.isValid() || api.host().isEmpty())
        fail(u"no demo server to ask (--main-server)"_s);
    QNetworkAccessManager network;
    // The manager is local, so the reply is deleted here before the manager goes.
    QNetworkReply *reply = network.get(QNetworkRequest(api.resolved(QUrl(u"/demo/requests"_s))));
    // Waits at most 5 s; a reply still unfinished counts as no answer.
    const bool answered = QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000);
    const QByteArray body = answered ? reply->readAll() : QByteArray();
    const bool ok = answered && reply->error() == QNetworkReply::NoError;
    delete reply;
    if (!ok)
        fail(u"the demo server does not tell what it answered"_s);
    // Expected to be a JSON object keyed by endpoint, each holding at least "count" and "ret" as
    // read by expectRequest.
    return QJsonDocument::fromJson(body).toVariant().toMap();
}

void Walk::expectRequest(const QString &endpoint, const std::function<void()> &step, int ret,
    std::chrono::milliseconds bound)
{
    const auto countOf = [&endpoint](const QVariantMap &answers) {
        return answers.value(endpoint).toMap().value(u"count"_s).toInt();
    };
    // The count is read before the step runs, so only a request the step causes can raise it: a
    // count of 2 before must reach 3 or more.
    const int before = countOf(serverAnswers());
    step();
    QVariantMap answers;
    waitUntil(
        u"the demo server to answer “"_s + endpoint + u"”"_s,
        [&] {
            answers = serverAnswers();
            return countOf(answers) > before;
        },
        bound);
    // Compares the ret recorded in the same answer that showed the raised count.
    const int got = answers.value(endpoint).toMap().value(u"ret"_s).toInt();
    if (got != ret)
        fail(u"the demo server answered “"_s + endpoint + u"” with ret "_s + QString::number(got)
            + u", not "_s + QString::number(ret));
}

void Walk::type(QWidget *widget, const QString &text)
{
    if (!widget || !widget->isVisible())
        fail(QStringLiteral("typed into a widget that does not show"));
    // Focus first, so the key events and the commit go to this widget.
    widget->setFocus(Qt::OtherFocusReason);
    // Latin text key by key; Chinese as an input method commits it, a phrase at a time.
    qsizetype i = 0;
    // Splits the text into runs of ASCII and non-ASCII characters: "ab中文c" gives keyClicks "ab", a
    // commit of "中文", then keyClicks "c".
    while (i < text.size()) {
        const bool ascii = text.at(i).unicode() < 0x80;
        qsizetype end = i;
        while (end < text.size() && (text.at(end).unicode() < 0x80) == ascii)
            ++end;
        const QString run = text.mid(i, end - i);
        if (ascii) {
            QTest::keyClicks(widget, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QCoreApplication::sendEvent(widget, &commit);
        }
        i = end;
    }
}

QString Walk::snap(const QString &step)
{
    return takePicture(step, false);
}

QString Walk::snapOverlay(const QString &step)
{
    return takePicture(step, true);
}

QString Walk::snapFailure()
{
    return m_window ? takePicture(u"failed"_s, std::nullopt) : QString();
}

// ofOverlay false forbids an open overlay, true requires one, and no value (used for failure
// pictures) takes the window as it is.
QString Walk::takePicture(const QString &step, std::optional<bool> ofOverlay)
{
    if (!m_window)
        fail(u"no window to take a picture of (step "_s + step + u')');
    QWidget *overlay = openOverlay(m_window.get());
    if (overlay && ofOverlay == false)
        fail(u"the open "_s + describe(overlay) + u" covers the picture "_s + step);
    if (!overlay && ofOverlay == true)
        fail(u"no alert or sheet is open for the picture "_s + step);
    // The number is the picture count plus one, padded to two digits: the third picture of step
    // "login" becomes "03-login.png" in pictureFolder.
    const QString file
        = QStringLiteral("%1-%2.png").arg(m_pictures.size() + 1, 2, 10, QLatin1Char('0')).arg(step);
    const QString path = QDir(pictureFolder()).filePath(file);
    // Layouts and repaints the last step asked for are carried out before the grab.
    QCoreApplication::sendPostedEvents();
    // Fails the walk when grabScreenshot answers false for the path.
    if (!m_window->grabScreenshot(path))
        fail(u"could not write "_s + path);
    // Recorded only after a successful write, so pictures() counts the files written.
    m_pictures << path;
    return path;
}

// Throws, so no caller continues past a failure.
void Walk::fail(const QString &why) const
{
    throw WalkFailure(why.toStdString());
}
