#pragma once

#include <QString>

// The analytics page name of every screen, by class name, and the names that are built from
// a screen's state. Every screen begins its page when it is about to appear and ends the same
// page when it is about to disappear.
namespace QDPageNames {

// The fixed name of the screen class `className`; empty for a class without one (a screen
// whose name is built, or a screen that logs nothing).
QString forClass(const QString &className);

QString bbsList(const QString &channelName); // "%@BBS列表"
QString microCourseList(const QString &channelName); // "%@微课列表"
QString index(bool signedIn); // "已登录首页" / "未登录首页"
QString downloadList(bool downloaded); // "已经下载页面" / "正在下载页面"
QString planCourseList(bool chosen); // "(培训计划)已选课程列表" / "(培训计划)未选课程列表"

} // namespace QDPageNames

// Begins and ends one analytics page; the page that began is the one that ends, even when the
// screen's name changed in between.
class QDPageLog final
{
public:
    void begin(const QString &pageName);
    void end();
    QString current() const { return m_page; }

private:
    QString m_page;
    bool m_open = false;
};
