/*
 * Builds a table with one section and three binding rows: Weibo, QQ and the internal account. Each
 * row has a right-aligned status label that starts as "未绑定". On load, the Weibo and QQ rows are
 * marked bound from their per-account disk markers, and the internal row is marked when the user
 * manager has an internal user. A tap on Weibo or QQ runs the outside sign-in and then a binding
 * request; only a request that returns a user marks the row and stores the marker, so the mark is
 * found again on the next load. A tap on the internal row opens the internal bind flow.
 */
#include "shell/account/qdbindingviewcontroller.h"

#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "platform/ui/table/tableview.h"
#include "shell/account/bindingmarkers.h"
#include "shell/account/corethirdpartylogin.h"
#include "shell/screens/internalbindflow.h"
#include "shell/user/expirytext.h"
#include "shell/user/xusermanager.h"

#include <QLabel>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QLabel *statusLabel(QWidget *owner, const QString &name)
{
    auto *label = new QLabel(u"未绑定"_s, owner);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(::Style::font(::Style::kDetailFontSize));
    label->setStyleSheet(u"color: %1;"_s.arg(::Style::secondaryTextColor().name()));
    label->hide();
    return label;
}

} // namespace

QDBindingViewController::QDBindingViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(u"第三方账号绑定"_s);
}

QColor QDBindingViewController::boundColor()
{
    return QColor::fromRgbF(0.33f, 0.73f, 0.98f);
}

void QDBindingViewController::markBound(QLabel *label)
{
    label->setText(u"已绑定"_s);
    // This replaces the whole style sheet, so the secondary text colour set by statusLabel gives
    // way to boundColor().
    label->setStyleSheet(u"color: %1;"_s.arg(boundColor().name()));
}

void QDBindingViewController::viewDidLoad()
{
    weiboLabel = statusLabel(this, u"weiboLabel"_s);
    qqLabel = statusLabel(this, u"qqLabel"_s);
    internalLabel = statusLabel(this, u"internalLabel"_s);
    // The order of this array is the row order that didSelectRow relies on: 0 Weibo, 1 QQ, 2
    // internal.
    const std::pair<QString, QLabel *> rows[]
        = {{u"新浪微博"_s, weiboLabel}, {u"QQ"_s, qqLabel}, {u"继续教育帐号"_s, internalLabel}};
    for (const auto &[title, label] : rows) {
        auto row = StaticRowPtr::create(this, title);
        row->accessory = label;
        m_rows << row;
    }
    // m_rows is filled before the base viewDidLoad runs, so any table it builds through
    // buildCellObjes already has all three rows.
    QDUITableViewController::viewDidLoad();

    XUserManager *users = XUserManager::sharedInstance();
    // When normalUser() holds no user, .get() gives null and isBound answers false, so both
    // outside rows stay unbound.
    const XUser *user = users->normalUser().get();
    if (BindingMarkers::isBound(BindingMarkers::Kind::Weibo, user))
        markBound(weiboLabel);
    if (BindingMarkers::isBound(BindingMarkers::Kind::QQ, user))
        markBound(qqLabel);
    if (users->hasInternalUser())
        markBound(internalLabel);
    // The reload comes after the labels are marked, so the table shows their current state.
    reloadTableView();
}

SXCellSections QDBindingViewController::buildCellObjes(const ATCModelList &)
{
    // The model list is ignored: the single section is always the three rows built in viewDidLoad.
    return staticSections({m_rows});
}

qreal QDBindingViewController::heightForHeader(TableView *, int)
{
    return kSectionHeaderHeight;
}

void QDBindingViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // The row number alone says which account: the table has one section.
    if (path.row == 0)
        thirdPartyBindingSin();
    else if (path.row == 1)
        thirdPartyBindingQQ();
    else
        thirdContineEducation();
}

void QDBindingViewController::thirdPartyBindingSin()
{
    QPointer<QDBindingViewController> self(this);
    // Number 0 is Weibo in CoreThirdPartyLogin's table. The block runs only for a successful
    // sign-in that has a kept account, and self guards against the screen closing in the meantime.
    CoreThirdPartyLogin::login(0, this, [self](const SnsAccount &account, int) {
        if (!self)
            return;
        ProgressHUD::showWithStatus(u"正在加载..."_s, ProgressHUD::MaskType::Clear);
        // The manager signs the returned account in again ("kDidLoginNotif" included).
        XUserManager::sharedInstance()->AccentBindingloginName({}, u"true"_s, {}, account.usid,
            account.userName, u"sina"_s, account.accessToken, expiryText(account.expirationDate),
            nullptr,
            [self, usid = account.usid](
                SXNetOperation *, const QSharedPointer<XUser> &user, const QString &) {
                // No context: the indicator goes away even when the screen went first.
                if (user && self) {
                    // Only a returned user counts as bound. The marker is keyed by the signed-in
                    // user's id and holds the Weibo usid, so the next viewDidLoad marks this row
                    // again.
                    markBound(self->weiboLabel);
                    BindingMarkers::store(BindingMarkers::Kind::Weibo,
                        XUserManager::sharedInstance()->normalUser().get(), usid);
                }
                // This runs on failure too, so the indicator never stays up after an unsuccessful
                // binding.
                ProgressHUD::dismiss();
            });
    });
}

void QDBindingViewController::thirdPartyBindingQQ()
{
    QPointer<QDBindingViewController> self(this);
    CoreThirdPartyLogin::login(1, this, [self](const SnsAccount &account, int) {
        if (!self)
            return;
        ProgressHUD::showWithStatus(u"正在加载..."_s, ProgressHUD::MaskType::Clear);
        // Sent directly: the account the server answers is neither kept nor announced.
        QDMapiNet::ThirdPartyAccentBindingloginName({}, u"true"_s, {}, account.usid,
            account.userName, u"QQ"_s, account.accessToken, expiryText(account.expirationDate),
            nullptr,
            [self, name = account.userName](
                SXNetOperation *, const QSharedPointer<XUser> &user, const QString &) {
                if (user && self) {
                    // QQ stores the user name, not the usid, as its marker value. It is keyed by
                    // the manager's current user, which this request leaves unchanged.
                    markBound(self->qqLabel);
                    BindingMarkers::store(BindingMarkers::Kind::QQ,
                        XUserManager::sharedInstance()->normalUser().get(), name);
                }
                ProgressHUD::dismiss();
            });
    });
}

void QDBindingViewController::thirdContineEducation()
{
    // Once the manager has an internal user, a tap does nothing, which matches the row's bound
    // mark.
    if (XUserManager::sharedInstance()->hasInternalUser())
        return;
    // This screen does not re-mark the internal label itself; viewDidLoad marks it whenever
    // hasInternalUser() is true.
    InternalBindFlow::push(this);
}
