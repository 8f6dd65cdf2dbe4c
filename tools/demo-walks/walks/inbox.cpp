// The signed-in learner's inbox: from the home page's message button to the list, one message,
// and the written feedback form sent to the server.
#include "platform/ui/alertview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/viewcontroller.h"
#include "walk.h"
#include "walkregistry.h"

using namespace Qt::StringLiterals;

namespace {

void walkInbox(Walk &walk)
{
    ViewController *home = walk.open(u"QDIndexViewController"_s);
    walk.waitLoaded(home);
    // A first start offers the server's newer version: later.
    if (AlertView::current())
        walk.tapButton(u"下次提醒"_s);
    walk.snap(u"home"_s);

    walk.tap(u"messageButton"_s);
    ViewController *inbox = walk.waitForScreen(u"QDMyMessageViewController"_s);
    walk.waitLoaded(inbox);
    walk.snap(u"inbox"_s);

    walk.tap(u"欢迎加入知途"_s);
    walk.waitForScreen(u"QDMyMessageDetailViewController"_s);
    walk.snap(u"message"_s);

    ViewController *form = walk.push(u"QDFeedBackViewController"_s);
    walk.waitLoaded(form);
    walk.snap(u"feedback"_s);
    walk.type(walk.find(u"textView"_s), u"视频播放时偶尔会卡顿，希望能优化一下。"_s);
    walk.type(walk.find(u"inuptTextView"_s), u"13800138000"_s);
    walk.snap(u"feedback-filled"_s);
    walk.tap(u"发送"_s);
    // Accepted: the form closes under the success hint.
    walk.waitForScreen(u"QDMyMessageDetailViewController"_s);
    walk.waitUntil(u"the success hint “反馈成功”"_s,
        [] { return ProgressHUD::isShowing() && ProgressHUD::status() == u"反馈成功"_s; });
    walk.snap(u"feedback-sent"_s);
}

} // namespace

ZHITU_DEMO_WALK("inbox", walkInbox)
