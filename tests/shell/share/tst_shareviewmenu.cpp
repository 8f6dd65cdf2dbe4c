#include "platform/services/services.h"
#include "platform/services/shareclient.h"
#include "shell/share/sharepicture.h"
#include "shell/share/shareviewmenu.h"
#include "shell/widgets/qdbutton.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A host that answers only the calls a test chooses, and records them.
class PartialHost final : public ShareViewMenuDelegate
{
public:
    QStringList calls;
    void shareWinXinClick() override { calls << u"weixin"_s; }
    void shareMessagedClick() override { calls << u"mail"_s; }
    void shareCloseClick() override { calls << u"close"_s; }
};

// The host's own widget: counts the presses that reach it.
class HostView final : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

class TestShareViewMenu : public QObject
{
    Q_OBJECT
private slots:
    void layoutFollowsTheHostsArea_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("gap");
        QTest::newRow("320") << 320 << 568 << 12.5;
        QTest::newRow("375") << 375 << 667 << 26.25;
        QTest::newRow("414") << 414 << 736 << 36.0;
        // A host that gives its list's bounds, shorter than the screen: the panel still ends
        // inside them.
        QTest::newRow("375 list") << 375 << 400 << 26.25;
    }
    void layoutFollowsTheHostsArea()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, gap);
        QWidget host;
        host.resize(width, height);
        ShareViewMenu menu(QRect(0, 0, width, height), &host);
        QCOMPARE(ShareViewMenu::columnGap(width), gap);

        QCOMPARE(menu.bgImageView()->geometry(), QRect(0, 0, width, height - 250));
        QCOMPARE(menu.bgView()->geometry(), QRect(0, height - 250, width, 250));
        const QList<QDButton *> &buttons = menu.btnArray();
        QCOMPARE(buttons.size(), 6);
        const QStringList titles {
            u"新浪"_s, u"微信"_s, u"微信朋友"_s, u"QQ"_s, u"QQ空间"_s, u"邮件"_s};
        for (int i = 0; i < 6; ++i) {
            const QRect r = buttons[i]->geometry();
            QCOMPARE(buttons[i]->text(), titles[i]);
            QCOMPARE(r.size(), QSize(90, 90));
            QVERIFY2(std::abs(r.x() - (gap + (i % 3) * (gap + 90))) <= 0.5, qPrintable(titles[i]));
            QCOMPARE(r.y(), (i / 3) * 100 + 10);
            QVERIFY(!buttons[i]->image().isNull());
        }
        // "取消" spans the three columns, 8 points under the second row, inside the panel.
        const QRect cancel = menu.closeButton()->geometry();
        QCOMPARE(menu.closeButton()->text(), u"取消"_s);
        QVERIFY(std::abs(cancel.left() - gap) <= 0.5);
        QVERIFY(std::abs(cancel.left() + cancel.width() - (width - gap)) <= 1);
        QCOMPARE(cancel.top(), 208);
        QCOMPARE(cancel.height(), 33);
        QVERIFY(menu.bgView()->rect().contains(cancel));
        QVERIFY(menu.rect().contains(menu.bgView()->geometry()));

        // A later size lays the panel out again.
        host.show();
        menu.resize(width, height + 100);
        QCOMPARE(menu.bgView()->geometry(), QRect(0, height - 150, width, 250));
    }

    // Taps reach the calls the host answers; the rest, and every tap without a host, do
    // nothing. A press on the dimmed area goes on to the host's own view.
    void tapsReachOnlyWhatTheHostAnswers()
    {
        HostView host;
        host.resize(375, 667);
        auto *menu = new ShareViewMenu(host.rect(), &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto click = [menu](int i) {
            QWidget *target
                = i < 0 ? static_cast<QWidget *>(menu->closeButton()) : menu->btnArray()[i];
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        };

        for (int i = -1; i < 6; ++i)
            click(i); // no delegate: nothing happens, nothing crashes

        PartialHost delegate;
        menu->setDelegate(&delegate);
        for (int i = 0; i < 6; ++i)
            click(i);
        click(-1);
        QCOMPARE(delegate.calls, QStringList({u"weixin"_s, u"mail"_s, u"close"_s}));

        QCOMPARE(host.presses, 0);
        QTest::mouseClick(menu->bgImageView(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(host.presses, 1);
        QTest::mouseClick(menu->bgView(), Qt::LeftButton, {}, QPoint(3, 240));
        QCOMPARE(host.presses, 1);
        QCOMPARE(delegate.calls.size(), 3);
    }

    // The Linux share client keeps each share and reports its screen done once, on a later
    // turn, and not at all when the asking screen is gone.
    void localClientRecordsAndFinishes()
    {
        LocalShareClient client;
        ShareContent content;
        content.text = u"课程"_s;
        content.weChatMessageType = ShareContent::kWeChatWebPage;
        content.weChatUrl = QUrl(u"http://example.com/api/tabChannelCourseEntity_share/7"_s);
        auto context = std::make_unique<QObject>();
        int finished = 0;
        client.share(QString::fromLatin1(ShareClient::kWeChatSession), content, nullptr,
            context.get(), [&] { ++finished; });
        QCOMPARE(finished, 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, TestWaits::kTryMs);
        QCOMPARE(client.shares().size(), 1);
        QCOMPARE(client.shares().first().platform, u"wxsession"_s);
        QCOMPARE(client.shares().first().content.weChatUrl, content.weChatUrl);

        client.share(u"qq"_s, content, nullptr, context.get(), [&] { ++finished; });
        context.reset();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(finished, 1);
        QCOMPARE(client.shares().size(), 2);
    }

    // The share picture: its bytes when it comes; empty for anything else, so the share goes
    // out with its text.
    void sharePictureNeverFailsTheShare()
    {
        TestServer server;
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x');
        server.setReply(u"/pic.png"_s, {200, "image/png", png});
        server.setReply(
            u"/huge.png"_s, {200, "image/png", QByteArray(int(SharePicture::kMaxBytes) + 1, 'x')});
        QObject context;
        const auto fetch = [&context](const QUrl &url) {
            std::optional<QByteArray> got;
            int calls = 0;
            SharePicture::fetch(url, &context, [&](const QByteArray &bytes) {
                got = bytes;
                ++calls;
            });
            if (!QTest::qWaitFor([&] { return got.has_value(); }, TestWaits::kTryMs))
                return QByteArray("timed out");
            QCoreApplication::processEvents();
            return calls == 1 ? *got : QByteArray("called twice");
        };
        QCOMPARE(fetch(QUrl(server.origin() + u"/pic.png"_s)), png);
        QCOMPARE(fetch(QUrl(server.origin() + u"/huge.png"_s)), QByteArray());
        QCOMPARE(fetch(QUrl(server.origin() + u"/missing.png"_s)), QByteArray());
        const int before = server.count();
        QCOMPARE(fetch(QUrl(u"file:///etc/passwd"_s)), QByteArray());
        QCOMPARE(fetch(QUrl(u"ftp://127.0.0.1/x.png"_s)), QByteArray());
        QCOMPARE(fetch(QUrl()), QByteArray());
        QCOMPARE(server.count(), before);
    }
};

QTEST_MAIN(TestShareViewMenu)
#include "tst_shareviewmenu.moc"
