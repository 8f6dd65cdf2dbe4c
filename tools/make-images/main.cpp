// zhitu-make-images: draws the pictures bundled with the app (resources/images, compiled in as
// ":/images/<name>@2x.png") as one flat set in the app's colours. The PNGs are committed; the
// build compiles this program but never runs it. To change a picture, edit its drawing and run
//     cmake --build build --target zhitu-make-images && build/tools/make-images/zhitu-make-images
// which rewrites resources/images (and shrinks the files with optipng when it is installed).
//
// The names, as the screens ask for them (size in points; each file holds twice as many pixels):
// - navigation bar and account: "user" 28x28, "message" 22x16, "messageDrown" 8x8 (unread dot),
//   "back_normal" 22x22, "no_data" 80x80 (empty list), "user_default_avatar" 80x80, "boy" 14x14
//   (tag beside the user centre's name);
// - home page tiles, 60x60: "home_train", "home_down", "home_weike", "home_teacher",
//   "home_find", "home_read.png", "home_study", "home_feed", "home_news", "default_channel"
//   (a tile whose picture does not load); "home_grid_item_train" 50x50 (discovery list);
// - players and course pages: "waitingdown", "pausedown", "undownload" 22x22 (chapter downloads),
//   "moviePlay.png", "moviePause.png", "player_back_normal" 30x30, "point.png", "un.png" 18x18
//   (slider thumbs), "qd_player_logo" 180x66, "qd_player_loading" 54x54 (buffering view),
//   "ic_navmenu_circle_normal", "ic_navmenu_movie_normal" 40x40 (slides toggle),
//   "channel_bbs_write_normal" 50x50, "the_article_good", "the_article_good_press" 20x20,
//   "good_normal", "good_press" 16x16, "movieFullscreen", "movieEndFullscreen" 24x24;
// - training and exams: "train_status_unactivity", "train_status_studing",
//   "train_status_closed" 48x20, "check_box_bg_normal", "check_box_bg_checked" 22x22,
//   "datika", "exam_timeout", "jiaojuan" 20x20 (exam bar), "mark_normal", "mark_checked" 23x23;
// - topics: "pen_review_article" 30x30, "empty_photo" 80x80, "delete_pic_normal" 24x24,
//   "post_add_pic_b" 80x80, "bbs_pv", "bbs_message", "bottom_share_normal" 18x18;
// - feedback chat: "chatListCellHead@2x" 40x40, "messageToolbarBg" 8x46, "chatmore",
//   "chatmoreSelected" 30x30, "imageDownloadFail" 100x100, "chat_item_file" 40x40;
// - the chat kit's bundle, "LumoUIResource.bundle/" followed by: "user", "group" 40x40, "back"
//   12x22, "chat_sender_bg", "chat_receiver_bg" 42x44, "chat_sender_audio_playing_full" and
//   "_000" to "_003", "chat_receiver_audio_playing_full" and "000" to "003" 20x20,
//   "chatBar_colorMore_photo", "chatBar_colorMore_camera" and their "Selected" forms 50x50,
//   "faceDelete", "faceDelete_select" 30x22, "imageDownloadFail" 100x100, "messageSendFail"
//   20x20, "messageVideo" 60x60, "chat_location_preview" 120x80, "VoiceSearchFeedback001" to
//   "020" 80x80.
// - sharing panel: "logo_sinaweibo", "logo_wechat", "logo_wechatmoments", "logo_qq",
//   "logo_qzone", "logo_email" 52x52;
// The tablet pictures ("train_icon", "train_bg", ...) are left out: the app runs as a phone.
#include "picture.h"

#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kScale = 2;

QImage render(const Picture &picture)
{
    const QSize pixels = (picture.size * kScale).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
    picture.draw(p, QRectF(QPointF(0, 0), picture.size));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool write(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, "png");
    writer.setCompression(100); // 0..100, 100 being zlib's best
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Text is drawn with the CJK font without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Draws the pictures bundled with 知途."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"folder"_s, u"Where the PNGs go (default: the source's)."_s);
    parser.process(app);
    const QString folder = parser.positionalArguments().value(0, QStringLiteral(ZHITU_IMAGES_DIR));

    QList<Picture> pictures;
    for (const auto &part : {barPictures, homePictures, playerPictures, trainingPictures,
             topicPictures, chatPictures, sharePictures})
        pictures += part();

    QStringList written;
    for (const Picture &picture : pictures) {
        const QString path = folder + u'/' + picture.name + u"@2x.png"_s;
        if (!write(render(picture), path))
            return 1;
        written << path;
    }
    const QString optipng = QStandardPaths::findExecutable(u"optipng"_s);
    if (!optipng.isEmpty())
        QProcess::execute(
            optipng, QStringList {u"-quiet"_s, u"-o7"_s, u"-strip"_s, u"all"_s} + written);
    qint64 bytes = 0;
    for (const QString &path : written)
        bytes += QFileInfo(path).size();
    // A renamed or dropped picture leaves its old file behind; name it rather than delete.
    QDirIterator files(folder, {u"*.png"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!written.contains(path))
            std::fprintf(stderr, "not drawn any more: %s\n", qPrintable(path));
    }
    std::printf("%lld pictures, %lld bytes in %s\n", qlonglong(written.size()), qlonglong(bytes),
        qPrintable(folder));
    return 0;
}
