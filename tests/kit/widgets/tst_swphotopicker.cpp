/*
 * Tests SWPhotoPicker and the picture sources behind it inside a phone window whose root is a
 * navigation controller over one plain screen. Each test builds a picker, gives it sources and a
 * source mask, starts a pick from m_screen and collects what comes back through a Picked recorder.
 * It waits up to TestWaits::kTryMs because sources answer on later turns of the event loop. init
 * registers a new FakeMediaModule with MediaLibrary before building the window, so camera access
 * goes through that module, and cleanup dismisses the shared progress HUD before destroying the
 * window. Two tests drive the album's Qt file dialog with real files in a temporary folder; the
 * others script answers through FakeSource.
 */
#include "kit/widgets/swphotopicker.h"
#include "platform/media/albumpicturesource.h"
#include "platform/media/camerapicturesource.h"
#include "platform/media/capturescreen.h"
#include "platform/media/imagecropscreen.h"
#include "platform/media/medialibrary.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "support/fakes/fakemedia.h"
#include "support/testimages.h"
#include "support/waits.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A source that answers what the test gave it, on the next turn of the event loop.
class FakeSource final : public PictureSource
{
public:
    using PictureSource::PictureSource;
    // Reported by isAvailable; while false, unavailableReason returns a non-empty text instead of
    // an empty one.
    bool available = true;
    // Handed unchanged to the completion when the timer fires, so a test may still set it after
    // starting a pick; left empty it reads as a cancelled pick.
    std::optional<PickedPicture> answer;
    // Counts calls to pick, so a test can prove that a source was never opened, for example after
    // the sheet's cancel button.
    int picks = 0;
    // Keeps the editing flag of the latest pick, which lets a test see what the picker asked for.
    bool lastAllowsEditing = false;

    bool isAvailable() const override { return available; }
    QString unavailableReason() const override { return available ? QString() : u"没有"_s; }
    void pick(
        ViewController *, bool allowsEditing, QObject *context, Completion completion) override
    {
        ++picks;
        lastAllowsEditing = allowsEditing;
        // A zero timer delivers the answer on a later turn, never inside the caller's pick call;
        // tying the timer to context means no answer arrives if that object is destroyed first.
        QTimer::singleShot(0, context, [this, completion] { completion(answer); });
    }
};

// A picture with a red top band over blue: after turning, the band shows where "up" went.
QImage bandedPicture(QSize size)
{
    // RGB32 stores opaque colours exactly, so later checks can compare pixelColor against pure red
    // or blue.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The band is a tenth of the height, rounded down: a 4000x3000 picture gets rows 0 to 299, a
    // 64x48 one rows 0 to 3.
    QPainter(&image).fillRect(0, 0, size.width(), size.height() / 10, Qt::red);
    return image;
}

// Chooses `path` in Qt's file dialog and presses its "Open" button, as a learner would.
void chooseFile(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path);
    // The button box is a child of Qt's widget-based dialog; a native dialog has no such child,
    // which is why the album test checks DontUseNativeDialog first.
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QPushButton *open = buttons->button(QDialogButtonBox::Open);
    // Requiring an enabled button before clicking means a selection the dialog does not take fails
    // here instead of silently clicking nothing.
    QVERIFY(open && open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
}

// Records every image the picker delivers, in order, including the null images that stand for a
// cancel.
struct Picked
{
    QList<QImage> images;
    SWPhotoPicker::Completion completion()
    {
        // The lambda captures this, so a Picked must outlive every pick it was handed to; each
        // test keeps it on the stack beside the picker.
        return [this](const QImage &image) { images << image; };
    }
};

} // namespace

class TestSWPhotoPicker : public QObject
{
    Q_OBJECT
private slots:
    // Animations are turned off once for the whole run, so screens appear and go without timed
    // transitions that the checks would have to wait out.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        // A new media module for each test keeps camera state from one test out of the next;
        // m_media owns it and MediaLibrary only gets the pointer.
        m_media = std::make_unique<FakeMediaModule>();
        MediaLibrary::replaceModule(m_media.get());
        m_window = std::make_unique<PhoneWindow>();
        // m_screen is only kept as a raw pointer; it becomes the navigation controller's root and
        // is the screen every pick presents from.
        m_screen = new ViewController;
        m_window->setRootViewController(new NavigationController(m_screen));
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // The HUD is shared, and a test may leave it showing, so it is dismissed before the window
        // is destroyed.
        ProgressHUD::dismiss();
        m_window.reset();
    }

    void picturesComeBackUprightWithinTheSizeLimit_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("exif");
        QTest::addColumn<QSize>("delivered");
        QTest::addColumn<QPoint>("red"); // a point of the band once upright
        // EXIF 6 is a quarter turn that moves the top to the right: 4000x3000 becomes 3000x4000
        // and is scaled to a long side of 1200, giving 900x1200. The 300-row band becomes a
        // right-hand column 90 px wide, so x 895 lies inside it.
        QTest::newRow("4000x3000, EXIF 6")
            << QSize(4000, 3000) << 6 << QSize(900, 1200) << QPoint(895, 600);
        // This picture is already upright and inside the limit, so it arrives unchanged; its band
        // covers rows 0 to 59, and y 5 lies inside it.
        QTest::newRow("800x600 upright")
            << QSize(800, 600) << 1 << QSize(800, 600) << QPoint(400, 5);
        // EXIF 3 is a half turn, which puts the band at the bottom: 100 of 1000 rows, scaled by
        // 0.4 to the last 40 of 400 rows, where y 395 lies.
        QTest::newRow("3000x1000, EXIF 3")
            << QSize(3000, 1000) << 3 << QSize(1200, 400) << QPoint(600, 395);
    }
    void picturesComeBackUprightWithinTheSizeLimit()
    {
        QFETCH(QSize, stored);
        QFETCH(int, exif);
        QFETCH(QSize, delivered);
        QFETCH(QPoint, red);
        SWPhotoPicker picker;
        auto *album = new FakeSource;
        album->answer = PickedPicture {bandedPicture(stored), exif, {}, {}};
        picker.setAlbumSource(album);
        // With the album as the only source, the picker opens it directly and shows no sheet.
        picker.setSourceMask(SWPhotoPicker::Album);
        Picked picked;
        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        QTRY_COMPARE_WITH_TIMEOUT(picked.images.size(), 1, TestWaits::kTryMs);
        QCOMPARE(picked.images[0].size(), delivered);
        QCOMPARE(picked.images[0].pixelColor(red), QColor(Qt::red));
        // Editing was never switched off in this test, so this shows the picker asks its source
        // for editing by default.
        QVERIFY(album->lastAllowsEditing);
    }

    void theSheetOpensTheChosenSourceOnTheNextTurn()
    {
        SWPhotoPicker picker;
        auto *camera = new FakeSource;
        auto *album = new FakeSource;
        camera->answer = PickedPicture {bandedPicture({40, 30}), 1, {}, {}};
        picker.setCameraSource(camera);
        picker.setAlbumSource(album);
        picker.setSourceMask(SWPhotoPicker::AskUser);
        Picked picked;

        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        // The sheet must exist as soon as the pick call returns, with no waiting.
        ActionSheet *sheet = ActionSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), u"请选择需要的操作"_s);
        QCOMPARE(sheet->buttonTitles(), (QStringList {u"打开相机"_s, u"来自相册"_s, u"取消"_s}));
        sheet->pressButton(sheet->cancelButtonIndex());
        // The 20 ms let any queued timer run, so the checks below prove that nothing was started
        // at all, rather than only that nothing had arrived yet.
        QTest::qWait(20);
        QCOMPARE(camera->picks + album->picks, 0);
        QVERIFY(picked.images.isEmpty());

        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        // Index 0 is the camera button, in the order the titles were checked above.
        ActionSheet::current()->pressButton(0);
        QCOMPARE(camera->picks, 0); // not while the sheet still answers
        QTRY_COMPARE_WITH_TIMEOUT(picked.images.size(), 1, TestWaits::kTryMs);
        QCOMPARE(camera->picks, 1);
        QCOMPARE(picked.images[0].size(), QSize(40, 30));

        // The album answers a cancel with a null image.
        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        // Index 1 is the album, whose answer was never set; FakeSource completes with an empty
        // optional, which reaches the completion as a null image.
        ActionSheet::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(picked.images.size(), 2, TestWaits::kTryMs);
        QCOMPARE(album->picks, 1);
        QVERIFY(picked.images[1].isNull());
    }

    void otherMasksAndAMissingCameraCallNoCompletion()
    {
        SWPhotoPicker picker;
        Picked picked;
        // The picker does not handle this mask value: it logs a warning that matches the pattern
        // below, shows no sheet and calls no completion.
        picker.setSourceMask(7);
        // ignoreMessage must come before the call that logs, and it also fails the test if the
        // warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^shouldn't be here, .*, \\d+$"_s));
        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        QVERIFY(!ActionSheet::current());

        // No camera, and no media module to reach one: each says why and nothing opens.
        picker.setCameraSource(new CameraPictureSource);
        picker.setSourceMask(SWPhotoPicker::Camera);
        // Two cases: a module whose camera list is empty, and no module at all; each expects its
        // own reason text in the HUD.
        const QList<std::pair<MediaModule *, QString>> cases {
            {m_media.get(), u"这台设备没有可用的摄像头"_s},
            {nullptr, u"摄像头功能无法加载"_s},
        };
        for (const auto &[module, reason] : cases) {
            // Each case swaps the module before picking; the null module stays installed until
            // init replaces it for the next test.
            MediaLibrary::replaceModule(module, u"cannot load"_s);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"camera unavailable"_s));
            picker.pickPhotoWithPresentingController(m_screen, picked.completion());
            QVERIFY(ProgressHUD::isShowing());
            QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Info);
            QCOMPARE(ProgressHUD::status(), reason);
            QVERIFY(!m_screen->presentedViewController());
        }
        QTest::qWait(20);
        QVERIFY(picked.images.isEmpty());
    }

    void theCameraShootsThroughTheMediaModule()
    {
        // One listed camera gives the camera source a device, and the test checks that its id
        // reaches the feed's setup.
        m_media->cameraList = {{"cam0", u"Webcam"_s}};
        SWPhotoPicker picker;
        picker.setSourceMask(SWPhotoPicker::Camera);
        // With editing off, the shot is delivered straight away, with no crop screen in between.
        picker.setAllowsEditing(false);
        Picked picked;
        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        auto *screen = qobject_cast<CaptureScreen *>(m_screen->presentedViewController());
        QVERIFY(screen);
        QVERIFY(m_media->feed);
        QCOMPARE(m_media->feed->setup.cameraId, QByteArray("cam0"));
        // The feed is started on a later turn, so the test waits for it to run before sending
        // frames.
        QTRY_VERIFY_WITH_TIMEOUT(m_media->feed->running, TestWaits::kTryMs);

        m_media->feed->setup.frame(bandedPicture({64, 48}));
        QCOMPARE(screen->currentFrame().size(), QSize(64, 48));
        // A camera ready for a still takes one; the picture on show is not the shot.
        m_media->feed->readyForCapture = true;
        QTest::mouseClick(screen->shootButton(), Qt::LeftButton);
        // A second press while the capture is pending must not start another one, which is why
        // captures stays at 1.
        QTest::mouseClick(screen->shootButton(), Qt::LeftButton); // a second press while busy
        QCOMPARE(m_media->feed->captures, 1);
        QVERIFY(picked.images.isEmpty());
        // The 80x60 still is delivered, not the 64x48 frame that was on show.
        m_media->feed->setup.captured(bandedPicture({80, 60}));
        QTRY_COMPARE_WITH_TIMEOUT(picked.images.size(), 1, TestWaits::kTryMs);
        QCOMPARE(picked.images[0].size(), QSize(80, 60));
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_media->feed, TestWaits::kTryMs); // the camera stops with its screen
    }

    void theAlbumDrivesQtsFileDialog()
    {
        // The temporary folder and both files are removed when the test returns.
        QTemporaryDir dir;
        const QString photo = dir.filePath(u"photo.jpg"_s);
        const QString fake = dir.filePath(u"notes.jpg"_s);
        {
            QFile f(photo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A JPEG carrying EXIF 6 checks that the album reads the orientation from the file
            // itself.
            f.write(TestImages::jpegWithExifOrientation(bandedPicture({400, 300}), 6));
            QFile t(fake);
            QVERIFY(t.open(QIODevice::WriteOnly));
            // Text under a .jpg name, so only the file's content, not its extension, can make the
            // album refuse it.
            t.write("these are notes, not a picture");
        }
        SWPhotoPicker picker;
        auto *album = new AlbumPictureSource;
        album->setStartFolder(dir.path());
        picker.setAlbumSource(album);
        picker.setSourceMask(SWPhotoPicker::Album);
        picker.setAllowsEditing(false);
        Picked picked;

        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        // The album screen is pushed on top of the window's navigation rather than presented from
        // m_screen, so it is looked up through topViewController.
        auto *screen = qobject_cast<AlbumScreen *>(m_window->topViewController());
        QVERIFY(screen);
        QFileDialog *dialog = screen->fileDialog();
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // A text file named like a picture: refused with a reason, the dialog stays.
        chooseFile(dialog, fake);
        QCOMPARE(screen->errorText(), u"这个文件不是图片，请选择其他图片"_s);
        QCOMPARE(m_window->topViewController(), screen);
        QVERIFY(picked.images.isEmpty());
        // Then the picture: upright (EXIF 6 turns it) and the screen goes away.
        chooseFile(dialog, photo);
        QTRY_COMPARE_WITH_TIMEOUT(picked.images.size(), 1, TestWaits::kTryMs);
        // 400x300 turned by EXIF 6 gives 300x400; the 30-row band becomes a 30 px right-hand
        // column, where x 295 lies. The check uses red > 200 instead of exact red because JPEG
        // compression shifts colours.
        QCOMPARE(picked.images[0].size(), QSize(300, 400));
        QVERIFY(picked.images[0].pixelColor(295, 200).red() > 200);
        QVERIFY(!m_screen->presentedViewController());

        // Cancel gives a null image.
        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        // Rejecting the dialog is a user's cancel, which the album answers with a null image.
        qobject_cast<AlbumScreen *>(m_window->topViewController())->fileDialog()->reject();
        QTRY_COMPARE_WITH_TIMEOUT(picked.images.size(), 2, TestWaits::kTryMs);
        QVERIFY(picked.images[1].isNull());
    }

    void filesTheAlbumRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // A null byte array means no file is written, so reading fails with the unreadable-file
        // message.
        QTest::newRow("missing") << u"none.png"_s << QByteArray()
                                 << u"无法读取这个文件，请选择其他图片"_s;
        // QByteArray("") is empty but not null, so an empty file is written; it counts as not a
        // picture, a different message from a file that is not there.
        QTest::newRow("empty") << u"empty.png"_s << QByteArray("")
                               << u"这个文件不是图片，请选择其他图片"_s;
        // A PNG signature followed by junk: the header alone is not enough for the file to be
        // accepted.
        QTest::newRow("broken png") << u"broken.png"_s << QByteArray("\x89PNG\r\n\x1a\nxx", 10)
                                    << u"这个文件不是图片，请选择其他图片"_s;
    }
    void filesTheAlbumRefuses()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // isNull, not isEmpty, is what tells the missing row apart from the empty one.
        if (!bytes.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QString why;
        QVERIFY(!AlbumPictureSource::readPicture(path, true, &why));
        QCOMPARE(why, error);
        // A folder fails as well; its reason text is not compared here.
        QVERIFY(!AlbumPictureSource::readPicture(dir.path(), true, &why)); // a folder
    }

    void editingCropsASquareBeforeDelivery()
    {
        // The crop step belongs to the sources: the album with a real file.
        SWPhotoPicker picker;
        QTemporaryDir dir;
        const QString photo = dir.filePath(u"wide.png"_s);
        // PNG is lossless, so the red check at the end can compare exact colours.
        QVERIFY(bandedPicture({600, 300}).save(photo));
        auto *real = new AlbumPictureSource;
        real->setStartFolder(dir.path());
        picker.setAlbumSource(real);
        picker.setSourceMask(SWPhotoPicker::Album);
        Picked picked;
        picker.pickPhotoWithPresentingController(m_screen, picked.completion());
        auto *screen = qobject_cast<AlbumScreen *>(m_window->topViewController());
        chooseFile(screen->fileDialog(), photo);
        ImageCropScreen *crop = nullptr;
        // The crop screen arrives after the file is read, on a later turn; the assignment inside
        // the wait leaves crop set once the check passes.
        QTRY_VERIFY_WITH_TIMEOUT(
            (crop = qobject_cast<ImageCropScreen *>(m_window->topViewController())),
            TestWaits::kTryMs);
        QVERIFY(picked.images.isEmpty());
        // Panning far past the edge clamps: a 300 px square inside a 600-wide picture can start at
        // most at x 300.
        crop->pan(QPointF(-1000, 0)); // as far right as the picture goes
        QCOMPARE(crop->cropRect(), QRect(300, 0, 300, 300));
        QTest::mouseClick(crop->chooseButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(picked.images.size(), 1, TestWaits::kTryMs);
        QCOMPARE(picked.images[0].size(), QSize(300, 300));
        // The band covers rows 0 to 29 of the 300 px square, so y 2 must be red.
        QCOMPARE(picked.images[0].pixelColor(150, 2), QColor(Qt::red)); // upright, band on top
        QVERIFY(!m_screen->presentedViewController());
    }

    void theCaptureScreenShootsTheFrameOnShow()
    {
        // The screen is built alone from an empty CameraInfo, with no feed and no presenter.
        CaptureScreen screen {CameraInfo {}};
        screen.resize(375, 667);
        screen.show();
        screen.showFrame(bandedPicture({64, 48}));
        QCOMPARE(screen.currentFrame().size(), QSize(64, 48));
        QCOMPARE(screen.shootButton()->text(), u"拍照"_s);
        QList<QImage> shots;
        connect(&screen, &CaptureScreen::captured, &screen,
            [&shots](const QImage &image) { shots << image; });
        // With no feed, the shoot button emits the frame on show right away, so the count can be
        // checked at once.
        QTest::mouseClick(screen.shootButton(), Qt::LeftButton);
        QCOMPARE(shots.size(), 1);
        // The 64x48 frame's band covers rows 0 to 3, so y 2 is red and y 40 is blue.
        QCOMPARE(shots[0].pixelColor(10, 2), QColor(Qt::red));
        QCOMPARE(shots[0].pixelColor(10, 40), QColor(Qt::blue));
        // This saves a picture of the screen to the temp folder for a person to look at; no check
        // depends on it.
        screen.grab().save(QDir::temp().filePath(u"zhitu-capture-screen.png"_s));
    }

private:
    // Owned per test and replaced in init; MediaLibrary is handed only the pointer.
    std::unique_ptr<FakeMediaModule> m_media;
    std::unique_ptr<PhoneWindow> m_window;
    // Non-owning; it is set in init and is only valid while m_window lives.
    ViewController *m_screen = nullptr;
};

QTEST_MAIN(TestSWPhotoPicker)
#include "tst_swphotopicker.moc"
