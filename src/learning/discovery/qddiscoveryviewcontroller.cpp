#include "learning/discovery/qddiscoveryviewcontroller.h"

#include "api/model/home.h"
#include "kit/model/sxmodel.h"
#include "learning/discovery/discoverytableviewcell.h"
#include "learning/home/qdstartupsync.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/table/tableview.h"
#include "shell/screens/internalbindflow.h"
#include "shell/screens/screenopener.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

#include <QJsonObject>

QDDiscoveryViewController::QDDiscoveryViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(QStringLiteral("发现"));
}

QList<QSharedPointer<QDCommonChannel>> QDDiscoveryViewController::rowsFor(
    const QJsonValue &modules, bool hasInternalUser)
{
    auto rows = SXModel::fillObjs<QDCommonChannel>(
        modules.toObject().value(QStringLiteral("discovery_area")));
    if (!hasInternalUser) {
        auto training = QSharedPointer<QDCommonChannel>::create();
        training->name = QStringLiteral("培训计划");
        training->desc = QStringLiteral("在这里你可以完成培训任务");
        training->image_url = QStringLiteral("home_grid_item_train");
        rows.append(training);
    }
    return rows;
}

void QDDiscoveryViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    // Read once: a refresh of the modules while the screen is open leaves the list as it is.
    m_data = rowsFor(
        QDStartupSync::cachedModules(), XUserManager::sharedInstance()->hasInternalUser());
    ATCModelList objs;
    for (const auto &row : std::as_const(m_data))
        objs.append(row);
    viewModel()->setObjs(objs);
    reloadTableView();
}

SXCellSections QDDiscoveryViewController::buildCellObjes(const ATCModelList &objs)
{
    QList<SXCellObj> rows;
    rows.reserve(objs.size());
    for (const auto &obj : objs)
        rows << SXCellObj {DiscoveryTableViewCell::reuseIdentifier(),
            SXCellClass::of<DiscoveryTableViewCell>(), obj, {}};
    return {rows};
}

qreal QDDiscoveryViewController::heightForRow(TableView *, const IndexPath &)
{
    return DiscoveryTableViewCell::kRowHeight;
}

void QDDiscoveryViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    if (path.row < 0 || path.row >= m_data.size())
        return;
    const QSharedPointer<QDCommonChannel> channel = m_data.at(path.row);
    if (!channel->id.isEmpty()) {
        ScreenOpener::push(this, QStringLiteral("QDTopicViewControler"),
            {{QStringLiteral("commonChannel"), QVariant::fromValue(channel)}});
        return;
    }
    openTraining();
}

void QDDiscoveryViewController::openTraining()
{
    XUserManager *users = XUserManager::sharedInstance();
    if (users->isLogin()) {
        if (users->hasInternalUser())
            ScreenOpener::push(this, QStringLiteral("QDTrainViewController"));
        else
            InternalBindFlow::push(this);
        return;
    }
    const QString loginNav = QString::fromLatin1(LoginAlert::kLoginNavIdentifier);
    const QString signupNav = QString::fromLatin1(LoginAlert::kSignupNavIdentifier);
    ActionSheet::showInView(view(), {}, QStringLiteral("取消"),
        {QStringLiteral("登陆"), QStringLiteral("注册")}, this,
        [this, loginNav, signupNav](int index) {
            if (index == 0)
                ScreenOpener::present(this, loginNav);
            else if (index == 1)
                ScreenOpener::present(this, signupNav);
        });
}
