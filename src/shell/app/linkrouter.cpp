/*
 * Turns app links into screens. open parses a URL of the app's scheme into a viewId and a type
 * taken from its query. "course" and "bbs" links fetch the item from the server under a progress
 * indicator, and a valid reply is pushed onto the navigation at the root of the key window. Other
 * schemes and other types are ignored.
 */
#include "shell/app/linkrouter.h"

#include "api/model/board.h"
#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "api/net/qdnet.h"
#include "platform/core/softassert.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"

#include <QUrlQuery>

namespace {

const QString kCourseScreen = QStringLiteral("QDMicroCourseDetailViewController");
const QString kTopicScreen = QStringLiteral("QDTopicDetailViewController");

// Pushes the screen `identifier` with one input set as a Qt property.
void pushScreen(NavigationController *navigation, const QString &identifier, const char *input,
    const QVariant &value)
{
    // When there is no key window, or its root is not a navigation controller, the link is left
    // unopened and only a warning is logged.
    if (!navigation) {
        qCWarning(lcZhitu, "link: no window to open %s in", qPrintable(identifier));
        return;
    }
    ViewController *screen = ScreenRegistry::instantiate(identifier);
    if (!screen) {
        qCWarning(lcZhitu, "link: no screen registered as %s", qPrintable(identifier));
        return;
    }
    // The value is set by name. A screen that declares a property of that name receives it through
    // its setter; otherwise the value is stored as a dynamic property.
    screen->setProperty(input, value);
    navigation->pushViewController(screen, true);
}

} // namespace

LinkRouter::LinkRouter(QObject *parent)
    : QObject(parent)
{ }

LinkRouter::~LinkRouter() = default;

QString LinkRouter::valueForKey(const QString &name, const QList<QPair<QString, QString>> &items)
{
    // The first match wins: for ?type=a&type=b the value is "a", and a missing key gives a null
    // string.
    for (const auto &item : items) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

std::optional<LinkRouter::Link> LinkRouter::parse(const QUrl &url)
{
    if (url.scheme() != QLatin1String(kScheme))
        return std::nullopt;
    // The items are fully decoded, so a percent-encoded id reaches the server as plain text.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    return Link {
        valueForKey(QStringLiteral("viewId"), items), valueForKey(QStringLiteral("type"), items)};
}

void LinkRouter::open(const QUrl &url)
{
    const std::optional<Link> link = parse(url);
    if (!link)
        return;
    if (link->type == u"course")
        openCourse(link->viewId);
    else if (link->type == u"bbs")
        openTopic(link->viewId);
}

void LinkRouter::openCourse(const QString &viewId)
{
    ProgressHUD::show();
    QDMapiNet::course(viewId, this,
        [](SXNetOperation *, const QSharedPointer<MicroCourseListModel> &course,
            const QString &errorText) {
            ProgressHUD::dismiss();
            // Any error text, a missing reply, or a course without an id ends the request quietly
            // once the indicator is cleared.
            if (!errorText.isNull() || !course || course->id.isEmpty())
                return;
            pushScreen(rootNavigation(), kCourseScreen, "course", QVariant::fromValue(course));
        });
}

void LinkRouter::openTopic(const QString &viewId)
{
    ProgressHUD::show();
    QDNet::topic(viewId, this,
        [](SXNetOperation *, const QSharedPointer<QDTopic> &topic, const QString &errorText) {
            ProgressHUD::dismiss();
            if (!errorText.isNull() || !topic || topic->id.isEmpty())
                return;
            // The topic screen makes its own board view model, without a channel.
            pushScreen(rootNavigation(), kTopicScreen, "topic", QVariant::fromValue(topic));
        });
}

NavigationController *LinkRouter::rootNavigation()
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    return window ? qobject_cast<NavigationController *>(window->rootViewController()) : nullptr;
}
