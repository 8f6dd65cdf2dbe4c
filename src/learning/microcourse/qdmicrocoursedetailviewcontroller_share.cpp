// Sharing a micro-course from its page: the share panel, the six targets and the share client.
#include "learning/microcourse/microcourseshare.h"
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"
#include "learning/microcourse/qdmicrocoursedetailviewcontroller.h"
#include "platform/services/services.h"
#include "platform/services/shareclient.h"
#include "platform/ui/animations.h"
#include "shell/share/sharepicture.h"

namespace {

ShareContent sharedContent(const QString &text, const QByteArray &picture)
{
    ShareContent content;
    content.text = text;
    content.image = picture;
    return content;
}

// Both WeChat targets send the lesson's landing page.
ShareContent weChatContent(const QString &name, const QByteArray &picture, const QString &link)
{
    ShareContent content = sharedContent(name, picture);
    content.weChatMessageType = ShareContent::kWeChatWebPage;
    content.weChatUrl = QUrl(link);
    return content;
}

} // namespace

void QDMicroCourseDetailViewController::onTapShare()
{
    if (!m_course || m_vc || m_preparingShare)
        return;
    shareTextName();
}

// The link, the text and the picture go with every target. The picture is fetched before the
// panel shows, without holding the page up; one that cannot be had shares the text alone.
void QDMicroCourseDetailViewController::shareTextName()
{
    m_shareLink = MicroCourseShare::shareLink(m_course->id);
    m_shareName = MicroCourseShare::shareText(m_course->name, m_shareLink);
    m_data.clear();
    m_preparingShare = true;
    SharePicture::fetch(
        MicroCourseShare::pictureUrl(m_course->image_url), this, [this](const QByteArray &data) {
            m_preparingShare = false;
            m_data = data;
            showShareView();
        });
}

void QDMicroCourseDetailViewController::showShareView()
{
    if (m_vc)
        return;
    m_vc = new ShareViewMenu(rect(), this);
    m_vc->setDelegate(this);
    m_vc->show();
    m_vc->raise();
    emit sharePanelShown();
}

void QDMicroCourseDetailViewController::shareTo(const char *platform, const ShareContent &content)
{
    // The client's screen closing also closes the panel, should it still show.
    ShareContent shared = content;
    shared.imageUrl = MicroCourseShare::pictureUrl(m_course->image_url);
    Services::share().share(
        QString::fromLatin1(platform), shared, this, this, [this] { removeSHareView(); });
    removeSHareView();
}

void QDMicroCourseDetailViewController::shareSinClick()
{
    shareTo(ShareClient::kSina, sharedContent(m_shareName, m_data));
}

void QDMicroCourseDetailViewController::shareWinXinClick()
{
    shareTo(ShareClient::kWeChatSession, weChatContent(m_course->name, m_data, m_shareLink));
}

void QDMicroCourseDetailViewController::shareWinXinFrinedClick()
{
    shareTo(ShareClient::kWeChatTimeline, weChatContent(m_course->name, m_data, m_shareLink));
}

void QDMicroCourseDetailViewController::shareQQClick()
{
    ShareContent content = sharedContent(m_course->name, m_data);
    content.qqUrl = QUrl(m_shareLink);
    content.qqTitle = m_course->name;
    shareTo(ShareClient::kQQ, content);
}

void QDMicroCourseDetailViewController::shareQQZoneClick()
{
    ShareContent content = sharedContent(m_course->name, m_data);
    content.qzoneUrl = QUrl(m_shareLink);
    content.qzoneTitle = m_course->name;
    shareTo(ShareClient::kQZone, content);
}

void QDMicroCourseDetailViewController::shareMessagedClick()
{
    ShareContent content = sharedContent(m_course->desc, m_data);
    content.emailTitle = m_course->name;
    shareTo(ShareClient::kEmail, content);
}

void QDMicroCourseDetailViewController::shareCloseClick()
{
    removeSHareView();
}

// The panel slides away and is then removed; until then it counts as shown, so a tap on the
// share button meanwhile opens no second one.
void QDMicroCourseDetailViewController::removeSHareView()
{
    if (!m_vc || m_closingShare)
        return;
    m_closingShare = true;
    ShareViewMenu *menu = m_vc;
    menu->setDelegate(nullptr);
    Animations::slide(menu, menu->pos(), menu->pos() + QPoint(0, menu->height()), true,
        kShareCloseDuration, [this, menu] {
            m_closingShare = false;
            if (m_vc == menu)
                m_vc.clear();
            menu->deleteLater();
        });
}
