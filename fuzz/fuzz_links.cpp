// Arbitrary bytes as the links the app is handed: an app link or a payment return on the command
// line or from a second launch, and the navigations of a topic page. Nothing may crash, hang or
// trip a sanitizer, and each road keeps its promise:
//   a payment return is read only from a short "safepay" URL of the return scheme;
//   a topic page's own navigations never act, and load only the page's document or a blank
//   page; a link that the topic bridge hands over for a control acts only in the link forms of
//   its table, an action that names an item names a valid id, and only http(s) leaves the app;
//   a second launch's lines reach the router as URLs, in order, within a bound.
// The first byte picks the road: 0 the text as a URL, 1 the text as a topic page's navigation
// and as a link the bridge hands over, 2 the bytes as what a second launch writes to the
// running instance.
#include "fuzzfile.h"
#include "platform/app/openurlreceiver.h"
#include "platform/services/paymentclient.h"
#include "shell/app/linkrouter.h"
#include "topics/detail/topiclinkbridge.h"

#include <QLocalSocket>
#include <QUrlQuery>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

const QString kReturnScheme = QStringLiteral("kivanto");
const QUrl kEnd(QStringLiteral("qdweb://fuzz-end"));

void followLink(const QUrl &url)
{
    if (const auto link = LinkRouter::parse(url); link && url.scheme() != u"qdweb")
        __builtin_trap(); // only the app's own scheme is a link
    (void)LinkRouter::valueForKey(u"viewId"_s, QUrlQuery(url).queryItems(QUrl::FullyDecoded));
    if (const auto result = PaymentClient::readReturn(url, kReturnScheme)) {
        if (url.toEncoded().size() > PaymentClient::kMaxReturnLength
            || url.host().compare(u"safepay"_s, Qt::CaseInsensitive) != 0)
            __builtin_trap();
        (void)PaymentClient::resultStatus(*result);
    }
}

const QString kTopicLinkPrefix = QStringLiteral("https://site.example/topic/t?id=");

void followNavigation(const QUrl &url, bool mainFrame, bool userClick)
{
    const QUrl document(QStringLiteral("https://site.example/topic/page.html"));
    const NavigationPolicy policy
        = TopicLinkBridge::navigationPolicy({url, mainFrame, userClick}, document);
    const bool blank = url.scheme() == u"about" && url.path() == u"blank";
    if (policy == NavigationPolicy::Refuse
        || (policy == NavigationPolicy::Allow && !blank && !(mainFrame && url == document)))
        __builtin_trap(); // the page's document and blank pages load; nothing else, ever
}

// A link as the bridge hands it over for a control the learner activated.
void followActivation(const QString &link)
{
    using Action = TopicLinkBridge::Action;
    const Action action = TopicLinkBridge::route(link, kTopicLinkPrefix);
    if (action.kind != Action::Nothing && link.size() > TopicLinkBridge::kMaxLinkLength)
        __builtin_trap();
    switch (action.kind) {
    case Action::Report:
    case Action::LikeItem:
        if (!link.startsWith(u"js:") || !TopicLinkBridge::isValidId(action.id))
            __builtin_trap();
        break;
    case Action::ToggleFollow:
        if (!link.startsWith(u"follow:"))
            __builtin_trap();
        break;
    case Action::OpenTopic:
        if (!link.startsWith(kTopicLinkPrefix) || !TopicLinkBridge::isValidId(action.id))
            __builtin_trap();
        break;
    case Action::OpenOutside:
        if (!action.url.isValid()
            || (action.url.scheme() != u"http" && action.url.scheme() != u"https"))
            __builtin_trap();
        break;
    case Action::Nothing:
        break;
    }
    (void)TopicLinkBridge::urlQuery(link);
}

// The running instance: it receives what second launches write, as the app does.
struct Receiver
{
    OpenUrlReceiver receiver {fuzzFolder() + QStringLiteral("/instance")};
    QList<QUrl> routed;
    Receiver()
    {
        if (receiver.start({}) != OpenUrlReceiver::Primary)
            qFatal("the fuzz receiver cannot listen");
        receiver.setRouter([this](const QUrl &url) { routed.append(url); });
    }
};

void secondLaunch(const QByteArray &bytes)
{
    static Receiver instance;
    instance.routed.clear();
    QLocalSocket socket;
    socket.connectToServer(instance.receiver.serverName());
    if (!socket.waitForConnected(1000))
        qFatal("the fuzz receiver does not answer");
    socket.write(bytes);
    socket.write("\n" + kEnd.toEncoded() + "\n");
    socket.flush();
    // An over-long line ends the connection without the end mark; anything else reaches it.
    const bool overLong = bytes.size() > OpenUrlReceiver::MaxUrlBytes;
    const bool ended = fuzzWaitFor(
        [&] {
            return (!instance.routed.isEmpty() && instance.routed.constLast() == kEnd)
                || socket.state() == QLocalSocket::UnconnectedState;
        },
        std::chrono::seconds(2));
    if (!ended || (!overLong && instance.routed.value(instance.routed.size() - 1) != kEnd))
        __builtin_trap();
    socket.abort();
    for (const QUrl &url : std::as_const(instance.routed))
        followLink(url);
}

} // namespace

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<FuzzRoad> input = fuzzRoad(data, size, 3);
    if (!input)
        return 0;
    const QByteArray &bytes = input->bytes;
    switch (input->road) {
    case 0:
        followLink(QUrl::fromEncoded(bytes, QUrl::StrictMode));
        followLink(QUrl(QString::fromUtf8(bytes)));
        break;
    case 1: {
        const QUrl url = QUrl::fromEncoded(bytes);
        for (const bool mainFrame : {true, false})
            for (const bool userClick : {true, false})
                followNavigation(url, mainFrame, userClick);
        followActivation(QString::fromUtf8(bytes));
        break;
    }
    case 2:
        secondLaunch(bytes);
        break;
    }
    return 0;
}
