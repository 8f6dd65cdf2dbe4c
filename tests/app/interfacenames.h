/*
 * Lists the screen, segue and cell reuse names that the app's screens depend on, as rows that
 * tst_interfacenames walks one by one. interfaceNames() builds the whole table anew on every call,
 * and the test uses a row's position as its key, so the rows must come out in the same order each
 * time. A segue row also names the class the segue leaves and, optionally, the screen it must
 * reach. A built reuse row holds a callable that asks the cell class for its identifier only when
 * the test runs it. Some of those callables construct a temporary cell, some read a class
 * constant, and some ask SXCellClass for the registered name.
 */
#pragma once

#include "chat/kit/contacts/lumousercell.h"
#include "chat/kit/conversation/lumoconversationcell.h"
#include "kit/list/sxcellobj.h"
#include "learning/discovery/discoverytableviewcell.h"
#include "learning/downloads/downloadcells.h"
#include "learning/home/mycollectionviewcell.h"
#include "learning/microcourse/microcoursechannelscollectionviewcell.h"
#include "shell/inbox/mymsgcell.h"
#include "topics/mine/qdmycommentlistviewcontroller.h"
#include "topics/mine/qdmymaklistviewcontroller.h"
#include "training/orders/orderlistcells.h"

#include <QString>

#include <functional>
#include <vector>

// The names that the screens' code relies on: screen identifiers that code instantiates, segue
// identifiers that code tests or prepares, and cell reuse identifiers. tst_interfacenames checks
// that each name marked built resolves (its screen is registered, its route leads to a
// registered screen, its cell uses it), and that no name resolves while still marked unbuilt.
//
// When your screens land: set `built` on their rows (the test says which, if you forget), give
// a cell row the identifier its cell class uses, and add the names your screens rely on that are
// missing here.
struct InterfaceName
{
    // The kind decides which fields the test reads: a screen uses only name, a segue uses source,
    // name and destination, and a reuse row uses name and cellIdentifier. The test also writes the
    // kind as a number into its duplicate key, e.g. 1 for Segue.
    enum Kind { Screen, Segue, Reuse };
    Kind kind;
    // A segue name alone need not be unique: NeedLoginPushSegue appears three times and detail
    // twice, each time with a different source. Only kind, source and name together must differ.
    QString name;
    // True makes the test require the name to resolve. False makes it require the opposite, so a
    // row that starts resolving fails until it is marked true.
    bool built;
    // Segues: the class the segue leaves and the screen it shows.
    QString source = {};
    // Left empty, the test accepts any destination the route has and only checks that it is a
    // registered screen. The empty defaults let screen rows list just kind, name and built.
    QString destination = {};
    // Reuse identifiers of built cells: the identifier the cell class uses.
    std::function<QString()> cellIdentifier = {};
};

// Returns a fresh vector on every call, with no shared state. Appending rows keeps the existing
// positions; inserting or reordering only changes which index each test row gets.
inline std::vector<InterfaceName> interfaceNames()
{
    using namespace Qt::StringLiterals;
    using N = InterfaceName;
    // Rows fill the fields in declaration order: kind, name, built, source, destination and then
    // cellIdentifier. Reuse rows pass {} twice to skip the two segue fields and reach the
    // callable.
    return {
        // Screens that code opens by identifier.
        {N::Screen, u"QDIndexViewController"_s, true},
        {N::Screen, u"QDWebViewController"_s, true},
        {N::Screen, u"QDMyMessageViewController"_s, true},
        {N::Screen, u"QDMyMessageDetailViewController"_s, true},
        {N::Screen, u"QDFeedBackViewController"_s, true},
        {N::Screen, u"QDCourseTeachViewController"_s, true},
        {N::Screen, u"QDPlayRecordViewController"_s, true},
        {N::Screen, u"QDCourseDetailViewController"_s, true},
        {N::Screen, u"QDCourseSectionListViewController"_s, true},
        {N::Screen, u"QDMicroCourseDetailViewController"_s, true},
        {N::Screen, u"QDMicroCourseChannelsViewController"_s, true},
        {N::Screen, u"QDDownloadsViewController"_s, true},
        {N::Screen, u"QDDownloadListViewController"_s, true},
        {N::Screen, u"QDDiscoveryViewController"_s, true},
        {N::Screen, u"QDTopicDetailViewController"_s, true},
        {N::Screen, u"QDReportViewController"_s, true},
        {N::Screen, u"QDTopicViewControler"_s, true},
        {N::Screen, u"QDPostViewController"_s, true},
        {N::Screen, u"QDMyMediaViewController"_s, true},
        {N::Screen, u"QDMyCommentListViewController"_s, true},
        {N::Screen, u"QDMyMakListViewController"_s, true},
        {N::Screen, u"QDTrainViewController"_s, true},
        {N::Screen, u"QDCourseListViewController"_s, true},
        {N::Screen, u"QDTrainExamInfoViewController"_s, true},
        {N::Screen, u"QDExamReportViewController"_s, true},
        {N::Screen, u"QDOrderViewController"_s, true},
        {N::Screen, u"QDOrderTableViewController"_s, true},
        {N::Screen, u"QDBindViewController"_s, true},
        {N::Screen, u"QDInternalBindViewController"_s, true},
        {N::Screen, u"user_center"_s, true},
        {N::Screen, u"login_nav"_s, true},
        {N::Screen, u"signup_nav"_s, true},
        {N::Screen, u"QDSetNameViewController_nav"_s, true},
        {N::Screen, u"LumoLocationViewController"_s, true},

        // Segues.
        {N::Segue, u"showMessage"_s, true, u"QDMyMessageViewController"_s,
            u"QDMyMessageDetailViewController"_s},
        {N::Segue, u"NeedLoginPushSegue"_s, true, u"QDUserCenterViewController"_s,
            u"QDUserProfileViewController"_s},
        {N::Segue, u"messages"_s, true, u"QDUserCenterViewController"_s,
            u"QDMyMessageViewController"_s},
        {N::Segue, u"settings"_s, true, u"QDUserCenterViewController"_s,
            u"QDSettingViewController"_s},
        {N::Segue, u"NeedLoginPushSegue"_s, true, u"QDSettingViewController"_s,
            u"QDUpdatePasswordViewController"_s},
        {N::Segue, u"bindings"_s, true, u"QDSettingViewController"_s, u"QDBindingViewController"_s},
        {N::Segue, u"about"_s, true, u"QDSettingViewController"_s, u"QDAboutViewController"_s},
        {N::Segue, u"feedback"_s, true, u"QDSettingViewController"_s,
            u"QDFeedBackViewController"_s},
        {N::Segue, u"xuexi"_s, true, u"QDIndexViewController"_s, u"QDTopicViewControler"_s},
        {N::Segue, u"discover"_s, true, u"QDIndexViewController"_s, u"QDWebViewController"_s},
        {N::Segue, u"micro_course"_s, true, u"QDIndexViewController"_s,
            u"QDCourseDetailViewController"_s},
        {N::Segue, u"NeedLoginPushSegue"_s, true, u"QDIndexViewController"_s,
            u"QDMyMessageViewController"_s},
        {N::Segue, u"plan_list"_s, true, u"QDIndexViewController"_s, u"QDTrainViewController"_s},
        {N::Segue, u"detail"_s, true, u"QDTrainViewController"_s, u"QDTrainDetailViewController"_s},
        {N::Segue, u"detail"_s, true, u"QDOrderTableViewController"_s, u"QDOrderViewController"_s},
        {N::Segue, u"report"_s, true, u"QDMicroCourseCommentViewController"_s,
            u"QDReportViewController"_s},
        {N::Segue, u"FEmail"_s, true, u"QDUserProfileViewController"_s,
            u"QDUserInfoUpdateViewController"_s},
        {N::Segue, u"nick_name"_s, true, u"QDUserProfileViewController"_s,
            u"QDUserInfoUpdateViewController"_s},
        {N::Segue, u"signature"_s, true, u"QDUserProfileViewController"_s,
            u"QDUserInfoUpdateViewController"_s},
        {N::Segue, u"mobile"_s, true, u"QDUserProfileViewController"_s,
            u"QDUserInfoUpdateViewController"_s},
        {N::Segue, u"updatePassword"_s, true, u"QDUserProfileViewController"_s,
            u"QDUpdatePasswordViewController"_s},

        // Cell reuse identifiers.
        {N::Reuse, u"cell"_s, true, {}, {},
            [] { return QString::fromLatin1(myCollectionViewCell::kReuseIdentifier); }},
        {N::Reuse, u"_MyMsgCell"_s, true, {}, {}, [] { return MyMsgCell::reuseIdentifier(); }},
        {N::Reuse, u"MicroCourseCellId"_s, true, {}, {},
            [] {
                // fromLatin1 turns the class's narrow constant into a QString, so the test can
                // compare it with the row's name.
                return QString::fromLatin1(MicroCourseChannelsCollectionViewCell::kReuseIdentifier);
            }},
        {N::Reuse, u"DiscoveryTableViewCell"_s, true, {}, {},
            [] { return DiscoveryTableViewCell::reuseIdentifier(); }},
        {N::Reuse, u"_QDDownloadSessionCell"_s, true, {}, {},
            [] { return SXCellClass::of<_QDDownloadSessionCell>().name; }},
        {N::Reuse, u"_QDDownloadCourseCell"_s, true, {}, {},
            [] { return SXCellClass::of<_QDDownloadCourseCell>().name; }},
        {N::Reuse, u"ordercell_paid"_s, true, {}, {},
            [] { return _OrderCell().reuseIdentifier(); }},
        {N::Reuse, u"ordercell_needpay"_s, true, {}, {},
            [] { return _OrderCellNeedPay().reuseIdentifier(); }},
        {N::Reuse, u"_MyCommentCell"_s, true, {}, {},
            [] { return SXCellClass::of<_MyCommentCell>().name; }},
        {N::Reuse, u"_markListCell"_s, true, {}, {},
            [] { return SXCellClass::of<_markListCell>().name; }},
        {N::Reuse, u"LumoConversationCell"_s, true, {}, {},
            [] { return LumoConversationCell().reuseIdentifier(); }},
        {N::Reuse, u"LumoUserCell"_s, true, {}, {},
            [] { return LumoUserCell().reuseIdentifier(); }},
    };
}
