// The home page's header: the recommendation banner, or the continue-learning strip.
#include "learning/home/qdindexviewcontroller.h"

#include "api/model/board.h"
#include "api/model/course.h"
#include "api/model/home.h"
#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "kit/list/sxrefreshstamp.h"
#include "learning/home/banner/autoslidescrollview.h"
#include "learning/home/banner/indexrecommendpageview.h"
#include "learning/home/banner/qdindexrecommendviewmodel.h"
#include "learning/home/continuelearningstrip.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/progresshud.h"
#include "shell/screens/screenopener.h"
#include "shell/user/xusermanager.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// The refresh stamp of the recommendations.
const QString kRefreshStampKey = u"QDIndexViewController"_s;
constexpr std::chrono::seconds kBannerInterval {4};

// An error text that is empty or null shows as 未知错误.
QString errorOrUnknown(const QString &errorText)
{
    return errorText.isEmpty() ? u"未知错误"_s : errorText;
}
} // namespace

void QDIndexViewController::setUpHeader()
{
    // Made here, so reloadHeader, the refresh and the banner taps work only after viewDidLoad has
    // run setUpHeader; _layoutSubviews checks m_banner for that.
    m_recommendViewModel = new QDIndexRecommendViewModel(this);

    m_banner = new AutoSlideScrollView(kBannerInterval, m_headerView);
    m_banner->setObjectName(u"banner"_s);
    // The tap handler checks a guarded pointer before it calls back, while the page count and the
    // page lookup read m_pageViews directly.
    const QPointer<QDIndexViewController> home(this);
    m_banner->setTapActionBlock([home](int index) {
        if (home)
            home->onTapBanner(index);
    });
    m_banner->setTotalPagesCount([this] { return int(m_pageViews.size()); });
    m_banner->setFetchContentViewAtIndex([this](int index) -> QWidget * {
        // An index outside the pages, or a page already deleted, yields null.
        return index >= 0 && index < m_pageViews.size() ? m_pageViews.at(index).data() : nullptr;
    });

    m_learnContinueView = new ContinueLearningStrip(m_headerView);
    // Hidden until _layoutSubviews finds a course to show.
    m_learnContinueView->hide();
    connect(m_learnContinueView, &ContinueLearningStrip::tapped, this,
        &QDIndexViewController::onTapLeanContinue);

    // Both fill the header; one of them shows.
    auto *layout = new QGridLayout(m_headerView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_banner, 0, 0);
    layout->addWidget(m_learnContinueView, 0, 0);

    // A store that cannot be used reads as no snapshot; the banner then asks the server at the
    // first appearance whatever the refresh stamp says.
    m_snapshotUnread = !DiskCache::shared().isAvailable();
    // The snapshot's items build the banner pages as soon as the cache answers.
    m_recommendViewModel->loadCache([this](const ATCModelList &) { reloadHeader(); });
}

void QDIndexViewController::_layoutSubviews()
{
    if (!m_banner)
        return;
    XUserManager *users = XUserManager::sharedInstance();
    QSharedPointer<QDCourse> latest;
    // Only a learner with a bound internal account and a non-empty history gets the strip, and the
    // history's first element is taken as the latest course.
    if (users->hasInternalUser()) {
        const XUserManager::StudyHistoryList history = users->studyHistory();
        if (!history.isEmpty())
            latest = history.first();
    }
    m_banner->setVisible(!latest);
    m_learnContinueView->setVisible(bool(latest));
    if (latest)
        m_learnContinueView->setCourse(latest);
}

void QDIndexViewController::reloadHeader()
{
    // The old pages are deleted before new ones are built, one for each object that casts to
    // QDIndexRecommendItem; objects of any other type get no page.
    for (const auto &page : std::as_const(m_pageViews))
        delete page.data();
    m_pageViews.clear();
    for (const auto &obj : m_recommendViewModel->objs()) {
        const auto item = qSharedPointerObjectCast<QDIndexRecommendItem>(obj);
        if (!item)
            continue;
        auto *page = new _IndexRecommendPageView(m_banner);
        // Each page starts hidden and belongs to the banner, which gets it through the fetch
        // callback.
        page->hide();
        page->setTitle(item->title, QUrl(item->image_url));
        m_pageViews << page;
    }
    m_banner->reloadData();
}

bool QDIndexViewController::needRefresh() const
{
    // The unread snapshot wins over the stamp: without it, a fresh stamp from an earlier run would
    // skip the request even though the banner shows nothing read from the store.
    return m_snapshotUnread || SXNeedRefresh(kRefreshStampKey, kSXRefreshInterval);
}

void QDIndexViewController::refreshRecommendations()
{
    // A second call while a load is running is dropped, so a single answer rebuilds the pages.
    if (m_loadingRecommendations)
        return;
    m_loadingRecommendations = true;
    m_recommendViewModel->loadData(
        [this](const ATCModelList &, const std::optional<SXError> &error) {
            m_loadingRecommendations = false;
            // A failure keeps the pages shown and leaves the stamp, so the next appearance
            // asks again.
            if (error)
                return;
            // After a success the banner shows server data, so the snapshot no longer matters. The
            // stamp is written only after the pages are rebuilt.
            m_snapshotUnread = false;
            reloadHeader();
            SXUpdateCacheTime(kRefreshStampKey);
        });
}

void QDIndexViewController::onTapBanner(int index)
{
    const ATCModelList objs = m_recommendViewModel->objs();
    // The index is checked against the items held now, which may differ from those behind the page
    // that was tapped.
    if (index < 0 || index >= objs.size())
        return;
    const auto item = qSharedPointerObjectCast<QDIndexRecommendItem>(objs.at(index));
    if (!item)
        return;
    // Replies reach the page through a guarded pointer. Only micro-course and topic items open
    // anything; any other type does nothing.
    const QPointer<QDIndexViewController> home(this);
    // No context object: the indicator must be answered even when the page is gone by then.
    if (item->type == QDIndexRecommendItem::MicroCourse) {
        // A micro-course page tapped by a learner with an internal account does nothing.
        if (XUserManager::sharedInstance()->hasInternalUser())
            return;
        ProgressHUD::show();
        QDMapiNet::course(item->id, nullptr,
            [home](SXNetOperation *, const QSharedPointer<MicroCourseListModel> &course,
                const QString &errorText) {
                // The indicator is always answered: it is dismissed when the page is gone or the
                // reply succeeded, and replaced by the error otherwise.
                if (!home) {
                    ProgressHUD::dismiss();
                } else if (errorText.isNull() && course && !course->id.isEmpty()) {
                    // Success needs a null error text and a course with a non-empty id; an empty
                    // but non-null error text shows as 未知错误.
                    ProgressHUD::dismiss();
                    home->pushScreen(u"QDMicroCourseDetailViewController"_s,
                        {{u"course"_s, QVariant::fromValue(course)}});
                } else {
                    ProgressHUD::showErrorWithStatus(errorOrUnknown(errorText));
                }
            });
    } else if (item->type == QDIndexRecommendItem::Topic) {
        ProgressHUD::show();
        // The id is copied before the request, so the reply handler does not depend on the item.
        const QString id = item->id;
        QDMapiNet::getDetailTopic(id, nullptr,
            [home, id](
                SXNetOperation *, const QSharedPointer<QDTopic> &topic, const QString &errorText) {
                if (!home) {
                    ProgressHUD::dismiss();
                } else if (errorText.isNull() && topic) {
                    // The reply need not carry the topic's id: the item's id names it.
                    ProgressHUD::dismiss();
                    topic->id = id;
                    // Given no board view model, the topic screen makes a fresh one without a
                    // channel.
                    home->pushScreen(u"QDTopicDetailViewController"_s,
                        {{u"topic"_s, QVariant::fromValue(topic)}});
                } else {
                    ProgressHUD::showErrorWithStatus(errorOrUnknown(errorText));
                }
            });
    }
}
