/*
 * Builds the user centre as three sections: the header row leading to the profile, then messages
 * and the feedback chat, then settings. The header is refreshed through reloadData, both on load
 * and on every login, logout and user-update notification. The destructor removes those observers.
 * Choosing the chat row opens the feedback chat directly; every other row follows its segue.
 */
#include "shell/usercenter/qdusercenterviewcontroller.h"

#include "api/model/xuser.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/table/tableview.h"
#include "shell/feedback/feedbackchatopener.h"
#include "shell/user/xusermanager.h"
#include "shell/usercenter/usercenterheader.h"

using namespace Qt::StringLiterals;

QDUserCenterViewController::QDUserCenterViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(u"个人中心"_s);
}

QDUserCenterViewController::~QDUserCenterViewController()
{
    // Removes the observers, whose closures capture this.
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void QDUserCenterViewController::viewDidLoad()
{
    // The header is built hidden and fills the top row at its fixed height.
    m_header = new UserCenterHeader(this);
    m_header->hide();
    auto top = StaticRowPtr::create(this, QString(), UserCenterHeader::kHeight);
    top->fill = m_header;
    top->segue = QString::fromLatin1(kProfileSegue);
    const auto row = [this](const QString &title, const QString &image, const char *segue) {
        auto r = StaticRowPtr::create(this, title);
        r->imageName = image;
        r->segue = QString::fromLatin1(segue);
        r->disclosure = true;
        return r;
    };
    // No segue. didSelectRow finds this row by pointer and opens the chat instead.
    m_chatRow = row(u"意见反馈"_s, u"home_feed"_s, "");
    m_sections = {{top}, {row(u"我的消息"_s, u"message"_s, kMessagesSegue), m_chatRow},
        {row(u"设置"_s, u"home_teacher"_s, kSettingsSegue)}};
    QDUITableViewController::viewDidLoad();
    // Registered after the base viewDidLoad. Each of the three notifications rebuilds the header
    // and the table.
    for (const QString &name : {kDidLoginNotif, kDidLogoutNotif, kUserDidUpdateNotify}) {
        NotificationCenter::defaultCenter()->addObserver(
            name, this, [this](const auto &) { reloadData(); });
    }
    reloadData();
}

void QDUserCenterViewController::reloadData()
{
    XUserManager *users = XUserManager::sharedInstance();
    // showUser also handles a null user, showing the signed-out look.
    m_header->showUser(users->normalUser().get(), users->isLogin());
    reloadTableView();
}

SXCellSections QDUserCenterViewController::buildCellObjes(const ATCModelList &)
{
    return staticSections(m_sections);
}

void QDUserCenterViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // A path outside the sections does nothing.
    if (path.section >= m_sections.size() || path.row >= m_sections[path.section].size())
        return;
    const StaticRowPtr &row = m_sections[path.section][path.row];
    // Pointers are compared, not titles.
    if (row == m_chatRow)
        setupController();
    else if (!row->segue.isEmpty())
        triggerSegue(row->segue, this);
}

void QDUserCenterViewController::setupController()
{
    FeedbackChat::open(this);
}
