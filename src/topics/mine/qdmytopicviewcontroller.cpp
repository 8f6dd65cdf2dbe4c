/*
 * Supplies the data and row shaping for the learner's own topics. The view model fetches pages
 * through myTopicsStart under the shared page request. It names its disk cache after its class and
 * the signed-in user's id. The controller trims each topic section to its first row and replaces
 * the topic's author with one built from the signed-in account. A page log of its own starts on
 * appear and ends on disappear.
 */
#include "topics/mine/qdmytopicviewcontroller.h"

#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "shell/user/xusermanager.h"
#include "topics/list/qdtopiccell.h"

namespace {

QSharedPointer<XUser> signedInUser()
{
    return XUserManager::sharedInstance()->normalUser();
}

} // namespace

void QDMyTopicViewModel::loadPageByOffset(const QString &cursor, PageComplete complete)
{
    // begin gives the context object that the network call is tied to; started records the
    // operation it returns.
    RunningRequest &request = pageRequest();
    QObject *context = request.begin();
    request.started(QDMapiNet::myTopicsStart(cursor, context,
        [this, complete = std::move(complete)](
            SXNetOperation *, const TopicList &page, const QString &errorText) {
            // finished is called before complete, so the request is closed by the time the
            // caller's handler runs.
            pageRequest().finished();
            if (complete)
                complete(page, errorFor(errorText));
        }));
}

QString QDMyTopicViewModel::keyForDiskCache() const
{
    const auto user = signedInUser();
    if (!user || user->id.isEmpty())
        return {};
    // A user id "42" gives the key "QDMyTopicViewModel_42".
    return QString::fromLatin1(metaObject()->className()) + u'_' + user->id;
}

QDTopicViewModel *QDMyTopicViewController::makeViewModel()
{
    return new QDMyTopicViewModel(this);
}

SXCellSections QDMyTopicViewController::topicSections(const ATCModelList &objs)
{
    const auto user = signedInUser();
    SXCellSections sections = QDTopicViewControler::topicSections(objs);
    for (QList<SXCellObj> &section : sections) {
        // mid(0, 1) keeps only the first cell of each section.
        section = section.mid(0, 1); // no footer: no reply, like or share here
        // Only topic cells get the new author; other cells keep theirs.
        if (const auto topic = qSharedPointerObjectCast<QDTopic>(section.first().content)) {
            auto writer = QDAuthorPtr::create();
            writer->avatar_url = user ? user->avatar_url : QString();
            writer->name = user ? user->nick_name : QString();
            // The badge shows the learner's level as the board does: the server's value for
            // the topic when it sent one, else the level the account last reported.
            const qint64 serverLevel = topic->author ? topic->author->level : 0;
            // The server sent level 3, so the badge shows 3; the server sent 0 or no author and
            // the account has level 5, so it shows 5; with no account it shows 0.
            writer->level = serverLevel > 0 ? serverLevel : (user ? user->level : 0);
            topic->author = writer;
        }
    }
    return sections;
}

void QDMyTopicViewController::viewWillAppear(bool animated)
{
    QDTopicViewControler::viewWillAppear(animated);
    // This log is begun after the base's appear work and ended after the base's disappear work.
    m_ownPageLog.begin(QDPageNames::forClass(QStringLiteral("QDMyTopicViewController")));
}

void QDMyTopicViewController::viewWillDisappear(bool animated)
{
    QDTopicViewControler::viewWillDisappear(animated);
    m_ownPageLog.end();
}
