/*
 * Drives the topic editor against a fake server to check how pictures are uploaded and how the
 * topic is posted. Each test opens a fresh editor on a Phone, fills the picture strip and the text
 * view, and clicks send. Upload replies can be held and then answered one at a time through
 * answerUpload, while add_topic gets one canned JSON reply. Results are read back from the
 * server's request log through sent, from the postFinished signal, from the progress HUD status
 * and from the count of "kNewFeedDidPost" notifications. init gives every test its own data
 * directory and server, and cleanup removes the phone before the server and data directory.
 */
#include "platform/core/appdirs.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/animations.h"
#include "platform/ui/placeholdertextview.h"
#include "platform/ui/progresshud.h"
#include "shell/screens/qdviewcontroller.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "topics/post/qdpostviewcontroller.h"
#include "topics/post/qdpostviewpicview.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The upload path is held and answered per request, so the tests control the order and outcome of
// each picture.
const QString kUpload = u"/api/upload_file_pic"_s;
const QString kAddTopic = u"/api/add_topic"_s;

// The 40x30 solid image lets a test sample the pixel at (20, 15) in what the server received and
// tell which colour was sent, even if encoding shifts it a little.
QImage picture(const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestTopicEditor : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    // Counts "kNewFeedDidPost" notifications. init resets it, so a test expecting 1 sees only its
    // own successful post.
    int m_announced = 0;
    // Handed to addObserver in initTestCase as the observer object; as a member it lives for the
    // whole run, so the registration covers every test.
    QObject m_observer;

    // Replacing m_phone discards any earlier phone and its stack. The editor is pushed without
    // animation, so it is on top at once, and module id "42" is what add_topic must carry as
    // channel_id.
    QDPostViewController *openEditor()
    {
        m_phone = std::make_unique<Phone>(new QDViewController);
        auto *editor = new QDPostViewController;
        editor->setModuleId(u"42"_s);
        m_phone->nav->pushViewController(editor, false);
        return editor;
    }

    // Answers the held upload with `json` and holds the next one.
    void answerUpload(const QByteArray &json)
    {
        // Needs exactly one upload waiting. Because the path is held again after every release, a
        // second concurrent upload would push heldCount to 2 and this wait would time out, which
        // is how the tests prove pictures go one at a time.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kTryMs);
        // The JSON is set before release, so the released reply carries it.
        m_server->setJson(kUpload, json);
        m_server->releaseHeld(kUpload);
        // Re-arms holding so the next upload is caught and waits for the next answerUpload call.
        m_server->holdReplies(kUpload);
    }

    QList<TestServer::Request> sent(const QString &path) const
    {
        // Keeps the log's order, so element i is the i-th request sent to that path.
        QList<TestServer::Request> found;
        for (const TestServer::Request &request : m_server->requests())
            if (request.path == path)
                found << request;
        return found;
    }

private slots:
    void initTestCase()
    {
        // With animations off, pushes, pops and HUD changes take effect without waiting for
        // transitions.
        Animations::setEnabled(false);
        NotificationCenter::defaultCenter()->addObserver(
            u"kNewFeedDidPost"_s, &m_observer, [this](const auto &) { ++m_announced; });
    }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        // Both server settings point at the fake server, so requests built from either one land
        // there.
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        AppDirs::settings()->setValue(u"servers/old"_s, m_server->baseUrl());
        m_announced = 0;
    }
    void cleanup()
    {
        // The phone goes first, so the editor and its pending requests are gone before the server
        // they talk to.
        m_phone.reset();
        m_server.reset();
        m_data.reset();
    }

    // Three pictures go one at a time in the order added, index 1..3 under one lower-case
    // UUID, the second failing; a failed "add_topic" keeps everything and announces nothing;
    // sending again keeps the id and sends only the picture that did not arrive; one that
    // never arrives is reported when the topic is created.
    void uploadsThenTopicAndResend()
    {
        QDPostViewController *editor = openEditor();
        const QList<QColor> colours {Qt::red, Qt::green, Qt::blue};
        for (const QColor &colour : colours)
            editor->bottomPicView()->addImage(picture(colour));
        editor->textView()->setText(u"第一次发帖"_s);
        // Uploads are held from the first click, so answerUpload answers them in turn.
        m_server->holdReplies(kUpload);
        // add_topic fails with ret 1, and its msg must appear as the HUD status.
        m_server->setJson(kAddTopic, R"({"ret":1,"msg":"服务器忙"})");
        QSignalSpy finished(editor, &QDPostViewController::postFinished);

        QTest::mouseClick(editor->sendButton(), Qt::LeftButton);
        // While sending, the HUD uses the Clear mask type.
        QCOMPARE(ProgressHUD::maskType(), ProgressHUD::MaskType::Clear);
        // First picture succeeds, second fails, third succeeds, so only picture 2 never arrives.
        answerUpload(R"({"ret":0})");
        answerUpload(R"({"ret":1,"msg":"失败"})");
        answerUpload(R"({"ret":0})");
        QVERIFY(finished.wait(TestWaits::kTryMs));
        // postFinished's first argument is false when add_topic fails.
        QCOMPARE(finished.first().first().toBool(), false);

        const QList<TestServer::Request> uploads = sent(kUpload);
        QCOMPARE(uploads.size(), 3);
        // Every upload must share this id, taken from the first one, and it must be a lower-case
        // UUID in 8-4-4-4-12 form.
        const QString id = uploads.first().form.value(u"FId"_s);
        QVERIFY(
            QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s)
                .match(id)
                .hasMatch());
        // FIndex is 1-based: the i-th upload carries i + 1, in the order the pictures were added.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(uploads[i].form.value(u"FIndex"_s), QString::number(i + 1));
            QCOMPARE(uploads[i].form.value(u"FId"_s), id);
            const TestServer::Part *file = uploads[i].file(u"p"_s);
            QVERIFY(file);
            const QImage got = QImage::fromData(file->data);
            const QColor seen(got.pixel(20, 15));
            // Summed channel distance under 60, e.g. red (255,0,0) received as (250,3,2) gives 10
            // and passes, while green (0,255,0) against red gives 510.
            QVERIFY(qAbs(seen.red() - colours[i].red()) + qAbs(seen.green() - colours[i].green())
                    + qAbs(seen.blue() - colours[i].blue())
                < 60);
        }
        // add_topic is still sent once even though picture 2 failed, with the pictures' id and the
        // channel from the module id.
        QCOMPARE(sent(kAddTopic).size(), 1);
        QCOMPARE(sent(kAddTopic).first().form.value(u"id"_s), id);
        QCOMPARE(sent(kAddTopic).first().form.value(u"channel_id"_s), u"42"_s);
        QCOMPARE(ProgressHUD::status(), u"服务器忙"_s);
        QCOMPARE(m_announced, 0);
        // After a failed add_topic the editor stays on top with its text and all three pictures.
        QCOMPARE(m_phone->nav->topViewController(), editor);
        QCOMPARE(editor->textView()->text(), u"第一次发帖"_s);
        QCOMPARE(editor->bottomPicView()->images().size(), 3);

        m_server->setJson(kAddTopic, R"({"ret":0})");
        // Cleared so first() reads the resend's signal, not the first round's.
        finished.clear();
        QTest::mouseClick(editor->sendButton(), Qt::LeftButton);
        // Only one upload comes on resend, and it fails again, so one picture stays missing.
        answerUpload(R"({"ret":1,"msg":"失败"})");
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QCOMPARE(finished.first().first().toBool(), true);
        // mid(3) skips the three uploads of the first round.
        const QList<TestServer::Request> again = sent(kUpload).mid(3);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().form.value(u"FIndex"_s), u"2"_s);
        QCOMPARE(again.first().form.value(u"FId"_s), id);
        QCOMPARE(sent(kAddTopic).last().form.value(u"id"_s), id);
        QCOMPARE(m_announced, 1);
        QCOMPARE(ProgressHUD::status(), QDPostViewController::missingPicturesText(1));
        // The editor is popped after success, possibly later than postFinished, hence the retrying
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(m_phone->nav->topViewController() != editor, TestWaits::kTryMs);
    }

    // Add A and B, send (the topic fails), delete A, add C, send again: C goes up, A and B do
    // not go again, and no picture is reported missing.
    void pictureAddedAfterADeletionGoesUp()
    {
        QDPostViewController *editor = openEditor();
        editor->bottomPicView()->addImage(picture(Qt::red));
        editor->bottomPicView()->addImage(picture(Qt::green));
        editor->textView()->setText(u"删图再发"_s);
        // Uploads are not held here, so each one succeeds at once.
        m_server->setJson(kUpload, R"({"ret":0})");
        m_server->setJson(kAddTopic, R"({"ret":1,"msg":"服务器忙"})");
        QSignalSpy finished(editor, &QDPostViewController::postFinished);
        QTest::mouseClick(editor->sendButton(), Qt::LeftButton);
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QCOMPARE(sent(kUpload).size(), 2);

        editor->bottomPicView()->deleteImageByIndex(1);
        editor->bottomPicView()->addImage(picture(Qt::blue));
        // The picture added after the deletion gets a key different from the surviving one's.
        const QList<int> keys = editor->bottomPicView()->imageKeys();
        QCOMPARE(keys.size(), 2);
        QVERIFY(keys.at(0) != keys.at(1));
        m_server->setJson(kAddTopic, R"({"ret":0})");
        finished.clear();
        QTest::mouseClick(editor->sendButton(), Qt::LeftButton);
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QCOMPARE(finished.first().first().toBool(), true);
        // mid(2) skips the first round's two uploads; only the new picture goes again, as FIndex
        // 2.
        const QList<TestServer::Request> again = sent(kUpload).mid(2);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().form.value(u"FIndex"_s), u"2"_s);
        const QImage got = QImage::fromData(again.first().file(u"p"_s)->data);
        // A strong blue channel marks the blue picture, since the others were red and green.
        QVERIFY(QColor(got.pixel(20, 15)).blue() > 200);
        QVERIFY(ProgressHUD::status() != QDPostViewController::missingPicturesText(1));
    }

    // Text alone makes one "add_topic"; pictures without text send nothing.
    void textAloneAndPicturesAlone()
    {
        m_server->setJson(kAddTopic, R"({"ret":0})");
        QDPostViewController *editor = openEditor();
        editor->bottomPicView()->addImage(picture(Qt::red));
        // Pictures without text: the click must send nothing. The 50 ms wait gives any request
        // time to reach the server before the count is checked.
        QTest::mouseClick(editor->sendButton(), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);

        editor->bottomPicView()->deleteImageByIndex(1);
        editor->textView()->setText(u"只有文字"_s);
        QSignalSpy finished(editor, &QDPostViewController::postFinished);
        QTest::mouseClick(editor->sendButton(), Qt::LeftButton);
        QVERIFY(finished.wait(TestWaits::kTryMs));
        // One request in all, so text alone makes no upload.
        QCOMPARE(m_server->count(), 1);
        QCOMPARE(m_server->last().path, kAddTopic);
        QCOMPARE(m_server->last().form.value(u"content"_s), u"只有文字"_s);
        QCOMPARE(m_announced, 1);
    }

    // Up to eight pictures, newest first on screen and the add tile last; a ninth is refused
    // with "最多只能添加8张照片"; deleting the newest takes the first tile away.
    void pictureStrip()
    {
        QDPostViewController *editor = openEditor();
        _QDPostViewPicView *strip = editor->bottomPicView();
        // Nine attempts with hues 0 to 240 in steps of 30; only eight are kept and the HUD reports
        // the limit.
        for (int i = 0; i < 9; ++i)
            strip->addImage(picture(QColor::fromHsv(i * 30, 200, 200)));
        QCOMPARE(strip->images().size(), 8);
        QCOMPARE(ProgressHUD::status(), u"最多只能添加8张照片"_s);
        QVERIFY(m_phone->window.grab().save(u"topic-editor.png"_s));

        // The checks below show picItemsView lists the add tile first and the newest picture last.
        const auto tiles = strip->picItemsView();
        // Returns the tile with the smallest y, breaking ties by smallest x, i.e. the first tile
        // in reading order on screen.
        const auto topLeft = [&] {
            _QDPostViewPicItemView *first = nullptr;
            for (auto *tile : strip->picItemsView())
                if (!first || tile->pos().y() < first->pos().y()
                    || (tile->pos().y() == first->pos().y() && tile->pos().x() < first->pos().x()))
                    first = tile;
            return first;
        };
        QCOMPARE(topLeft(), tiles.last()); // the newest
        const _QDPostViewPicItemView *addTile = tiles.first();
        // Every other tile lies above or to the left of the add tile, so the add tile is last on
        // screen.
        for (auto *tile : tiles)
            QVERIFY(tile == addTile || tile->pos().y() < addTile->pos().y()
                || tile->pos().x() < addTile->pos().x());
        QVERIFY(!addTile->delButton()->isVisibleTo(addTile));

        QTest::mouseClick(tiles.last()->delButton(), Qt::LeftButton);
        QCOMPARE(strip->images().size(), 7);
        QCOMPARE(topLeft(), strip->picItemsView().last());
        // After the newest is deleted, seven remain, and the one now first on screen has index 7.
        QCOMPARE(topLeft()->index(), 7);
    }
};

QTEST_MAIN(TestTopicEditor)
#include "tst_topiceditor.moc"
