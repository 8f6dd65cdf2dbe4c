// What the home page opens: its tiles, bar buttons, header and segues.
#include "learning/home/qdindexviewcontroller.h"

#include "api/model/course.h"
#include "api/model/home.h"
#include "learning/home/readingservicelink.h"
#include "platform/ui/screenregistry.h"
#include "shell/feedback/feedbackchatopener.h"
#include "shell/screens/internalbindflow.h"
#include "shell/screens/qdsegues.h"
#include "shell/screens/screenopener.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

using namespace Qt::StringLiterals;

namespace {
// The fixed targets of the page's storyboard segues.
const QString kXuexiChannelId = u"93d48652-22ee-476a-94f0-89995cb03a97"_s;
const QString kMicroCourseId = u"474fc080-5801-417c-a519-152fabbc7ce3"_s;
} // namespace

// Routes are keyed by this class's meta-object name together with the segue identifier. Four
// segues push plainly, and the message segue is registered as a login-guarded push.
// prepareForSegue() supplies the inputs for "xuexi", "discover" and "micro_course".
void QDIndexViewController::registerSegues()
{
    const QString home = QString::fromLatin1(staticMetaObject.className());
    const auto push = [&home](const QString &identifier, const QString &destination) {
        ScreenRegistry::registerRoute(
            home, identifier, {destination, ScreenRegistry::SegueKind::Push, {}});
    };
    push(u"xuexi"_s, u"QDTopicViewControler"_s);
    push(u"discover"_s, u"QDWebViewController"_s);
    push(u"micro_course"_s, u"QDCourseDetailViewController"_s);
    push(u"plan_list"_s, u"QDTrainViewController"_s);
    QDSegues::registerNeedLoginPush(
        home, QString::fromLatin1(QDSegues::kNeedLoginPushSegue), u"QDMyMessageViewController"_s);
}

bool QDIndexViewController::pushScreen(const QString &identifier, const QVariantMap &inputs)
{
    // The result tells whether a screen was pushed; every caller in this file ignores it.
    return ScreenOpener::push(this, identifier, inputs);
}

// The checks run in order. Reading entries come first. Then any channel with an id goes to the
// common channel, whatever its storyboardID. Only id-less channels are dispatched by storyboardID:
// for example, an empty id with "feed" opens the feedback chat. Entries of any other type do
// nothing.
void QDIndexViewController::selectEntry(const ATCModelPtr &entry)
{
    if (qobject_cast<const QDReadModel *>(entry.data())) {
        goToReading();
        return;
    }
    const auto channel = qSharedPointerObjectCast<QDCommonChannel>(entry);
    if (!channel)
        return;
    if (!channel->id.isEmpty()) {
        goToCommonChannel(channel);
        return;
    }
    const QString target = channel->storyboardID;
    if (target == u"down")
        goToDown();
    else if (target == u"feed")
        goToFeed();
    else if (target == u"read")
        goToReading();
    else if (!target.isEmpty())
        pushScreen(target); // only a registered screen opens
}

void QDIndexViewController::goToTrain()
{
    pushScreen(u"QDTrainViewController"_s);
}

void QDIndexViewController::goToDown()
{
    pushScreen(u"QDDownloadsViewController"_s);
}

void QDIndexViewController::goToWeiKe()
{
    pushScreen(u"QDMicroCourseChannelsViewController"_s);
}

void QDIndexViewController::goToCommonChannel(const QSharedPointer<QDCommonChannel> &channel)
{
    // The channel's shared pointer is handed over under "commonChannel".
    pushScreen(u"QDTopicViewControler"_s, {{u"commonChannel"_s, QVariant::fromValue(channel)}});
}

void QDIndexViewController::goToReading()
{
    // The URL is built at each tap, so its hourly signature is current.
    pushScreen(u"QDWebViewController"_s, {{u"url"_s, discoverUrl()}});
}

void QDIndexViewController::goToFind()
{
    pushScreen(u"QDDiscoveryViewController"_s);
}

void QDIndexViewController::goToFeed()
{
    FeedbackChat::open(this);
}

void QDIndexViewController::onTapUserCenter()
{
    pushScreen(u"user_center"_s);
}

void QDIndexViewController::onTapUserMessage()
{
    // Nothing is pushed while check_login() returns false.
    if (check_login(this))
        pushScreen(u"QDMyMessageViewController"_s);
}

void QDIndexViewController::onTapLeanContinue()
{
    const XUserManager::StudyHistoryList history = XUserManager::sharedInstance()->studyHistory();
    // The first entry of the history is the course continued; an empty history or a null first
    // entry does nothing.
    if (history.isEmpty() || !history.first())
        return;
    pushScreen(u"QDCourseDetailViewController"_s,
        {{u"course_id"_s, history.first()->id}, {u"allowPlayVideo"_s, true},
            {u"allowChapterCourse"_s, true}});
}

QUrl QDIndexViewController::discoverUrl() const
{
    return ReadingServiceLink::current();
}

bool QDIndexViewController::shouldPerformSegue(const QString &identifier, QObject *sender)
{
    // A learner without an internal user is sent to the bind flow instead, and the segue is
    // cancelled. Every other segue defers to the base class.
    if (identifier == u"plan_list" && !XUserManager::sharedInstance()->hasInternalUser()) {
        InternalBindFlow::push(this);
        return false;
    }
    return QDViewController::shouldPerformSegue(identifier, sender);
}

void QDIndexViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    // The base class runs first; the inputs are set afterwards. "plan_list" gets no inputs here.
    QDViewController::prepareForSegue(segue, sender);
    if (segue.identifier == u"xuexi")
        ScreenOpener::setInputs(segue.destination, {{u"FChannelId"_s, kXuexiChannelId}});
    else if (segue.identifier == u"discover")
        ScreenOpener::setInputs(segue.destination, {{u"url"_s, discoverUrl()}});
    else if (segue.identifier == u"micro_course")
        ScreenOpener::setInputs(segue.destination, {{u"course_id"_s, kMicroCourseId}});
}

void QDIndexViewController::didSelectItem(CollectionView *, const IndexPath &path)
{
    // Taps on a negative or out-of-range item, for example after the list has shrunk, are ignored.
    if (path.item() >= 0 && path.item() < m_list_array.size())
        selectEntry(m_list_array.at(path.item()));
}
