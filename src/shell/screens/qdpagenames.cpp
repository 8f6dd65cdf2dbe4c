/*
 * Maps screen class names to analytics page names through a fixed table, and builds the
 * state-dependent names by appending or choosing literals. QDPageLog keeps at most one page open
 * per log. begin() closes any page still open before opening the new one. end() closes the
 * remembered name rather than asking the screen again, so each begin sent to the analytics service
 * is matched by one end even if pageName() changes in between.
 */
#include "shell/screens/qdpagenames.h"

#include "platform/services/analyticsclient.h"
#include "platform/services/services.h"

#include <QHash>

namespace {
const QHash<QString, QString> &fixedNames()
{
    // The table is built once, on the first call, as a function-local static. Keys must match
    // className() exactly, including case as in "XSignupViewcontroller". Several keys share a
    // value; for example, both register screens map to "注册".
    static const QHash<QString, QString> names {
        {QStringLiteral("XLoginViewController"), QStringLiteral("登陆")},
        {QStringLiteral("XSignupViewcontroller"), QStringLiteral("注册")},
        {QStringLiteral("QDRegisterViewController"), QStringLiteral("注册")},
        {QStringLiteral("QDSetNameViewController"), QStringLiteral("完善个人信息")},
        {QStringLiteral("ThirdPartyloadControl"), QStringLiteral("完善个人信息")},
        {QStringLiteral("QDBindViewController"), QStringLiteral("第三方绑定页面")},
        {QStringLiteral("QDBindingViewController"), QStringLiteral("第三账号绑定")},
        {QStringLiteral("QDInternalBindViewController"), QStringLiteral("继续教育帐号绑定")},
        {QStringLiteral("QDUpdatePasswordViewController"), QStringLiteral("修改密码")},
        {QStringLiteral("QDUserCenterViewController"), QStringLiteral("个人中心")},
        {QStringLiteral("QDUserProfileViewController"), QStringLiteral("个人资料")},
        {QStringLiteral("QDSettingViewController"), QStringLiteral("设置")},
        {QStringLiteral("QDAboutViewController"), QStringLiteral("版本信息")},
        {QStringLiteral("QDFeedBackViewController"), QStringLiteral("意见反馈")},
        {QStringLiteral("QDMyMessageViewController"), QStringLiteral("我的消息")},
        {QStringLiteral("QDMyMessageDetailViewController"), QStringLiteral("消息详情页面")},
        {QStringLiteral("QDWebViewController"), QStringLiteral("报刊杂志")},
        {QStringLiteral("QDDiscoveryViewController"), QStringLiteral("发现页面")},
        {QStringLiteral("QDCourseDetailViewController"), QStringLiteral("培训任务课程详情")},
        {QStringLiteral("QDCourseSectionListViewController"), QStringLiteral("课程详情章节列表")},
        {QStringLiteral("QDCourseTeachViewController"), QStringLiteral("讲师介绍")},
        {QStringLiteral("QDPlayRecordViewController"), QStringLiteral("最近学习记录")},
        {QStringLiteral("QDDownloadsViewController"), QStringLiteral("我的下载")},
        {QStringLiteral("QDMicroCourseChannelsViewController"), QStringLiteral("微课频道")},
        {QStringLiteral("QDMicroCourseDetailViewController"), QStringLiteral("微课播放页面")},
        {QStringLiteral("QDMicroCourseCommentViewController"), QStringLiteral("微课评论列表")},
        {QStringLiteral("QDMicroCourseRecommendViewController"), QStringLiteral("猜你喜欢列表")},
        {QStringLiteral("QDTrainViewController"), QStringLiteral("培训任务列表")},
        {QStringLiteral("QDTrainDetailViewController"), QStringLiteral("培训任务详情")},
        {QStringLiteral("QDTrainExamInfoViewController"), QStringLiteral("培训任务考试列表")},
        {QStringLiteral("QDExamViewController"), QStringLiteral("考试页面")},
        {QStringLiteral("QDExamSheetViewController"), QStringLiteral("培训任务考试答题卡页面")},
        {QStringLiteral("QDExamReportViewController"), QStringLiteral("培训任务考试评分页面")},
        {QStringLiteral("QDOrderViewController"), QStringLiteral("我的订单")},
        {QStringLiteral("QDTopicDetailViewController"), QStringLiteral("帖子详情页")},
        {QStringLiteral("QDPostViewController"), QStringLiteral("学习交流发布话题页面")},
        {QStringLiteral("QDMyMediaViewController"), QStringLiteral("我的话题")},
        {QStringLiteral("QDMyTopicViewController"), QStringLiteral("(我的)话题")},
        {QStringLiteral("QDMyCommentListViewController"), QStringLiteral("(我的)评论")},
        {QStringLiteral("QDMyMakListViewController"), QStringLiteral("(我的)收藏")},
    };
    return names;
}
} // namespace

QString QDPageNames::forClass(const QString &className)
{
    // QHash::value gives a default-constructed, empty QString for a class not in the table. The
    // screen bases read that empty name as "begin no page".
    return fixedNames().value(className);
}

QString QDPageNames::bbsList(const QString &channelName)
{
    // The channel name is used unchanged, so an empty channel yields just the suffix "BBS列表".
    return channelName + QStringLiteral("BBS列表");
}

QString QDPageNames::microCourseList(const QString &channelName)
{
    return channelName + QStringLiteral("微课列表");
}

QString QDPageNames::index(bool signedIn)
{
    return signedIn ? QStringLiteral("已登录首页") : QStringLiteral("未登录首页");
}

QString QDPageNames::downloadList(bool downloaded)
{
    return downloaded ? QStringLiteral("已经下载页面") : QStringLiteral("正在下载页面");
}

QString QDPageNames::planCourseList(bool chosen)
{
    return chosen ? QStringLiteral("(培训计划)已选课程列表")
                  : QStringLiteral("(培训计划)未选课程列表");
}

void QDPageLog::begin(const QString &pageName)
{
    // A second begin() without an end() first closes the earlier page. The service therefore never
    // sees two pages open from one log.
    if (m_open)
        end();
    // The name is kept so that end() reports this exact page, whatever the screen's name is later.
    m_page = pageName;
    m_open = true;
    Services::analytics().beginLogPageView(m_page);
}

void QDPageLog::end()
{
    // Calling end() with no open page, or calling it twice, sends nothing. Screens call end() on
    // every disappear, even when begin() never ran because the name was empty.
    if (!m_open)
        return;
    m_open = false;
    Services::analytics().endLogPageView(m_page);
}
