/*
 * Exercises the profile screen and what it opens on a simulated phone against a test server: the
 * sex sheet, the platform action sheet, the field editor, the password form, and the avatar picker
 * with its crop. Each test builds a Profile, which signs a learner in from JSON and mounts the
 * profile screen. Its sent() finds the newest request to a path, so checks see the final attempt.
 * Replies are set per path before acting. holdReplies and releaseHeld split a request into when it
 * leaves and when its answer lands, which lets the sex test look at the label in between.
 */
#include "accountfixture.h"

#include "platform/core/notificationcenter.h"
#include "platform/image/webimageview.h"
#include "platform/media/imagecropscreen.h"
#include "platform/media/picturesource.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/animations.h"
#include "platform/ui/imageview.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/profile/qdsexselictedcontroller.h"
#include "shell/profile/qdupdatepasswordviewcontroller.h"
#include "shell/profile/qduserinfoupdateviewcontroller.h"
#include "shell/profile/qduserprofileviewcontroller.h"
#include "support/phone.h"
#include "support/waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The signature holds HTML tags, which the profile must show as plain text. With p2 current and
// two platform_ids, the platform row is visible and labelled with p2's name.
const QByteArray kLearner
    = R"({"id":"7","login_name":"zhang","nick_name":"小张","sex":"M",)"
      R"("signature":"<b>学无止境</b>","avatar_url":"http://pics.example/7.png",)"
      R"("email":"old@example.com",)"
      R"("current_platform":"p2","platform_ids":[)"
      R"({"platform_id":"p1","platform_name":"总部"},)"
      R"({"platform_id":"p2","platform_name":"分校"}]})";
// Success reply whose nick name differs from the learner's, so a refill of the profile after an
// update can be seen.
const QByteArray kUpdated
    = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","nick_name":"新名","sex":"F"}})";
const QByteArray kRefused = R"({"ret":1,"msg":"更新失败"})";
// No avatar_url of its own; the profile takes the picture from tabUserUserInfo.
const QByteArray kInternalPicture = R"({"id":"7","sex":"F","tabUserUserInfo":{"id":"70",)"
                                    R"("avatar_url":"http://pics.example/70.png"}})";
// No avatar and no sex: the picture URL is empty and the gender label falls back to the female
// text.
const QByteArray kBare = R"({"id":"7"})";
const QByteArray kFemale = R"({"id":"7","login_name":"zhang","sex":"F"})";
// Switch reply naming p1 as current, the platform the test chooses.
const QByteArray kSwitched
    = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","current_platform":"p1"}})";
const QByteArray kDone = R"({"ret":0})";
// Confirms the sex as M, the value the untouched wheel sends.
const QByteArray kNowMale = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","sex":"M"}})";

// Answers every pick with its picture, as stored (EXIF orientation 6: turned a quarter).
class FixedPictureSource final : public PictureSource
{
public:
    // Delivered with orientation 6; the crop screen is expected to turn it upright.
    QImage picture;
    bool available = true;
    int picks = 0;

    bool isAvailable() const override { return available; }
    QString unavailableReason() const override { return u"没有可用的相机"_s; }
    // Fails the test if editing is requested, since cropping is done by ImageCropScreen. The
    // completion runs before pick returns.
    void pick(ViewController *, bool allowsEditing, QObject *, Completion completion) override
    {
        ++picks;
        QVERIFY(!allowsEditing);
        completion(PickedPicture {picture, 6, {}, {}});
    }
};

struct Profile
{
    AccountFixture f;
    QDUserProfileViewController *screen = new QDUserProfileViewController;
    std::unique_ptr<Phone> phone;

    // Signs the learner in before the phone mounts the screen, so the screen fills from that
    // account.
    explicit Profile(const QByteArray &learner = kLearner)
    {
        AccountFixture::signIn(learner);
        phone = std::make_unique<Phone>(screen);
    }
    // Walks the requests newest first, so after a retry it gives the last send to path; nullptr if
    // there was none.
    const TestServer::Request *sent(const QString &path) const
    {
        const auto &all = f.server.requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->path == path)
                return &*it;
        return nullptr;
    }
};

} // namespace

class TestProfileScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void profileShowsTheAccount_data()
    {
        QTest::addColumn<QByteArray>("learner");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QString>("sex");
        // The height of the platform row: 44 when the account lists platforms, 0 when the row is
        // hidden.
        QTest::addColumn<qreal>("platformRow");
        QTest::newRow("own picture, platforms")
            << kLearner << u"http://pics.example/7.png"_s << u"男"_s << 44.0;
        QTest::newRow("internal account's picture")
            << kInternalPicture << u"http://pics.example/70.png"_s << u"女"_s << 0.0;
        QTest::newRow("no picture, no sex") << kBare << QString() << u"女"_s << 0.0;
    }
    void profileShowsTheAccount()
    {
        QFETCH(QByteArray, learner);
        QFETCH(QString, avatar);
        QFETCH(QString, sex);
        QFETCH(qreal, platformRow);
        Profile p(learner);
        // Without its own avatar_url the account shows the tabUserUserInfo picture; with neither,
        // the URL is empty.
        QCOMPARE(WebImageView::imageURL(p.screen->userAvatorView), QUrl(avatar));
        QCOMPARE(p.screen->userGenderLabel->text(), sex);
        QCOMPARE(p.screen->tableView()->rectForRow({1, 0}).height(), platformRow);
        // Keeps the HTML in the signature from being rendered as markup.
        QCOMPARE(p.screen->userEndorseLabel->textFormat(), Qt::PlainText);
    }

    // The sex label never claims what the server did not take: a refusal and a cancel show
    // the account's value again; an untouched wheel confirms "男" and sends "M".
    void sexSheet_data()
    {
        QTest::addColumn<QByteArray>("learner");
        QTest::addColumn<int>("pick"); // -1: untouched
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("sheetStays");
        // The female account confirms without touching the wheel: the sheet's default row sends M
        // and the success closes the sheet.
        QTest::newRow("untouched confirm")
            << kFemale << -1 << kNowMale << u"M"_s << u"男"_s << false;
        // The male learner picks row 1, which sends F; the label shows the female text while
        // pending and goes back to the male text after the refusal.
        QTest::newRow("refused") << kLearner << 1 << kRefused << u"F"_s << u"男"_s << true;
    }
    void sexSheet()
    {
        QFETCH(QByteArray, learner);
        QFETCH(int, pick);
        QFETCH(QByteArray, reply);
        QFETCH(QString, sent);
        QFETCH(QString, label);
        QFETCH(bool, sheetStays);
        Profile p(learner);
        p.f.server.setJson(u"/api/update_user"_s, reply);
        // Holding the reply lets the label be checked between sending and answering.
        p.f.server.holdReplies(u"/api/update_user"_s);
        tapRow(p.screen, {2, 0});
        QDSexSelictedController *sheet = p.screen->seleictedVC;
        QVERIFY(sheet && sheet->isVisible());
        if (pick >= 0)
            sheet->pickView->setCurrentRow(pick);
        QTest::mouseClick(sheet->entrueBtn, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.f.server.heldCount(), 1, TestWaits::kTryMs);
        QCOMPARE(p.sent(u"/api/update_user"_s)->form.value(u"sex"_s), sent);
        // The label already shows the value sent, before any reply.
        QCOMPARE(p.screen->userGenderLabel->text(), sent == u"M"_s ? u"男"_s : u"女"_s);
        p.f.server.releaseHeld();
        // A non-busy HUD means the held reply has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(ProgressHUD::kind() != ProgressHUD::Kind::Busy, TestWaits::kTryMs);
        QCOMPARE(p.screen->userGenderLabel->text(), label);
        // The sheet closes on success and stays on refusal so the learner can retry or cancel.
        QCOMPARE(bool(p.screen->seleictedVC), sheetStays);
        if (sheetStays) {
            QCOMPARE(ProgressHUD::status(), u"更新失败"_s);
            // Tapping the wheel alone must not change the label; only a confirmed reply may.
            QTest::mouseClick(sheet->pickView, Qt::LeftButton); // leaves the label alone
            QTest::mouseClick(sheet->cancleBtn, Qt::LeftButton);
            QVERIFY(!p.screen->seleictedVC);
            QCOMPARE(p.screen->userGenderLabel->text(), label);
        } else {
            QCOMPARE(ProgressHUD::status(), u"更新成功"_s);
        }
    }

    void platformSwitch()
    {
        Profile p;
        // The label names the current platform p2, and the list keeps the server's order.
        QCOMPARE(p.screen->platformLabel->text(), u"分校"_s);
        QCOMPARE(p.screen->platforms, (QStringList {u"总部"_s, u"分校"_s}));
        p.f.server.setJson(u"/api/switch_platform"_s, kSwitched);
        int logins = 0;
        QObject observer;
        NotificationCenter::defaultCenter()->addObserver(
            kDidLoginNotif, &observer, [&](const auto &) { ++logins; });

        tapRow(p.screen, {1, 0});
        QVERIFY(ActionSheet::current());
        // Button 1 is the current platform, so choosing it sends no switch.
        ActionSheet::current()->pressButton(1); // the one shown: nothing is sent
        // Lets any queued request start before checking that none was made.
        QTest::qWait(0);
        QVERIFY(!p.sent(u"/api/switch_platform"_s));

        tapRow(p.screen, {1, 0});
        ActionSheet::current()->pressButton(0);
        // The label changes only once the switch reply names p1 as current.
        QTRY_COMPARE_WITH_TIMEOUT(p.screen->platformLabel->text(), u"总部"_s, TestWaits::kTryMs);
        QCOMPARE(p.sent(u"/api/switch_platform"_s)->form.value(u"platform_id"_s), u"p1"_s);
        // The switch is announced as exactly one login.
        QCOMPARE(logins, 1);
        QVERIFY(!ProgressHUD::isShowing());
        NotificationCenter::defaultCenter()->removeObserver(&observer);
    }

    // The editor starts from the account's value of its field (the e-mail, sent as "FEmail",
    // from the account's "email"); an e-mail must look like one before anything is sent.
    void fieldEditor()
    {
        Profile p;
        // Row 0 of section 3 edits the nick name; row 3 edits the e-mail.
        tapRow(p.screen, {3, 0});
        auto *editor
            = qobject_cast<QDUserInfoUpdateViewController *>(p.phone->nav->topViewController());
        QVERIFY(editor);
        QCOMPARE(editor->fieldName, u"nick_name"_s);
        QCOMPARE(editor->textField->text(), u"小张"_s);
        // Popped without animation so the next tap starts from the profile.
        p.phone->nav->popViewController(false);

        tapRow(p.screen, {3, 3});
        editor = qobject_cast<QDUserInfoUpdateViewController *>(p.phone->nav->topViewController());
        QVERIFY(editor);
        QCOMPARE(editor->fieldName, u"FEmail"_s);
        QCOMPARE(editor->textField->text(), u"old@example.com"_s);
        editor->textField->setText(u"not an address"_s);
        QTest::mouseClick(editor->findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
        // Checked before any request, so update_user stays unsent and the HUD shows the error.
        QCOMPARE(ProgressHUD::status(), u"请输入正确邮箱地址"_s);
        QVERIFY(!p.sent(u"/api/update_user"_s));

        p.f.server.setJson(u"/api/update_user"_s, kUpdated);
        editor->textField->setText(u"zhang@example.com"_s);
        editor->onTapSave();
        // A successful save pops the editor back to the profile.
        QTRY_COMPARE_WITH_TIMEOUT(p.phone->nav->topViewController(), p.screen, TestWaits::kTryMs);
        QCOMPARE(ProgressHUD::status(), u"更新成功"_s);
        QCOMPARE(p.sent(u"/api/update_user"_s)->form.value(u"FEmail"_s), u"zhang@example.com"_s);
        // The update notification refilled the profile.
        QCOMPARE(p.screen->userNameLabel->text(), u"新名"_s);
    }

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no old") << QString() << u"a"_s << u"a"_s << u"请填写旧密码"_s;
        QTest::newRow("no new") << u"o"_s << QString() << u"a"_s << u"请填写新密码"_s;
        // A missing repeat gives the same message as a missing new password.
        QTest::newRow("no repeat") << u"o"_s << u"a"_s << QString() << u"请填写新密码"_s;
        QTest::newRow("differ") << u"o"_s << u"a"_s << u"b"_s << u"两次填写的新密码不一致"_s;
        // An empty string means the form is acceptable.
        QTest::newRow("fine") << u"o"_s << u"a"_s << u"a"_s << QString();
    }
    void passwordChecks()
    {
        QFETCH(QString, old);
        QFETCH(QString, next);
        QFETCH(QString, repeat);
        QFETCH(QString, shown);
        // formError is called without any screen, so the checks run before any network step.
        QCOMPARE(QDUpdatePasswordViewController::formError(old, next, repeat), shown);
    }

    void passwordChangeStaysSignedIn()
    {
        Profile p;
        p.f.server.setJson(u"/api/change_password"_s, kDone);
        tapRow(p.screen, {4, 0});
        auto *form
            = qobject_cast<QDUpdatePasswordViewController *>(p.phone->nav->topViewController());
        QVERIFY(form);
        for (QLineEdit *field : {form->oldTextField, form->nextTextField, form->repeatTextField})
            QCOMPARE(field->echoMode(), QLineEdit::Password);
        form->oldTextField->setText(u"old"_s);
        form->nextTextField->setText(u"new"_s);
        form->repeatTextField->setText(u"new"_s);
        form->onTapSave();
        QTRY_COMPARE_WITH_TIMEOUT(p.phone->nav->topViewController(), p.screen, TestWaits::kTryMs);
        QCOMPARE(ProgressHUD::status(), u"修改密码成功"_s);
        QVERIFY(p.sent(u"/api/change_password"_s));
        // A password change leaves the learner signed in, unlike the internal binding.
        QVERIFY(XUserManager::sharedInstance()->isLogin());
    }

    // The picture as stored goes upright to the circular crop; only what was cropped goes out,
    // as our own JPEG (no metadata of the file).
    void avatarIsCroppedAndSentAsJpeg()
    {
        Profile p;
        p.f.server.setJson(u"/api/update_user"_s, kUpdated);
        auto *album = new FixedPictureSource;
        // 40 by 20 as stored; with orientation 6 the crop should see 20 by 40.
        album->picture = QImage(40, 20, QImage::Format_RGB32);
        album->picture.fill(Qt::red);
        auto *camera = new FixedPictureSource;
        // Unavailable, so choosing the camera must show its reason and never call pick.
        camera->available = false;
        p.screen->setPictureSources(album, camera);

        tapRow(p.screen, {0, 0});
        // Button 1 is the camera; picks stays 0 below.
        ActionSheet::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"没有可用的相机"_s, TestWaits::kTryMs);
        QCOMPARE(camera->picks, 0);

        tapRow(p.screen, {0, 0});
        QCOMPARE(ActionSheet::current()->buttonTitles(),
            (QStringList {u"相册"_s, u"相机"_s, u"取消"_s}));
        // Button 0 is the album, which delivers the picture at once.
        ActionSheet::current()->pressButton(0);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<ImageCropScreen *>(p.screen->presentedViewController()),
            TestWaits::kTryMs);
        auto *crop = qobject_cast<ImageCropScreen *>(p.screen->presentedViewController());
        QCOMPARE(crop->shape(), ImageCropScreen::Shape::Circle);
        QCOMPARE(crop->image().size(), QSize(20, 40)); // turned upright
        // Captured before choosing, so the upload can be compared with exactly what was cropped.
        const QImage expected = crop->croppedImage();
        QTest::mouseClick(crop->chooseButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"更新成功"_s, TestWaits::kTryMs);
        const TestServer::Part *part = p.sent(u"/api/update_user"_s)->file(u"avatar"_s);
        QVERIFY(part);
        // FF D8 is the JPEG start marker, so the upload is re-encoded as JPEG rather than sent as
        // the file was.
        QVERIFY(part->data.startsWith("\xFF\xD8"));
        QVERIFY(!part->data.contains("Exif"));
        // Matching the crop's size shows that only the cropped region was sent.
        QCOMPARE(QImage::fromData(part->data).size(), expected.size());
    }
};

QTEST_MAIN(TestProfileScreens)
#include "tst_profilescreens.moc"
