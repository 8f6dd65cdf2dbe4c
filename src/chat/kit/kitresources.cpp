/*
 * Resolves the chat kit's texts and pictures. kitText looks keys up in one fixed table of Chinese
 * strings. kitResourcePath maps a picture name, with or without its bundle prefix, to a file in
 * the :/chatkit/ resources and registers them on first use. kitImage loads that file, or asks
 * SXImageCache for the bundle-prefixed name when there is no file.
 */
#include "chat/kit/kitresources.h"

#include "kit/cache/sximagecache.h"

#include <QFileInfo>
#include <QHash>

#include <mutex>

// Resources of a static library are registered by hand, outside any namespace.
static void registerKitResources()
{
    Q_INIT_RESOURCE(chatkit);
}

namespace {

const QHash<QString, QString> &texts()
{
    // The table is built on the first call and shared after that; a function-local static is
    // initialised only once, even with concurrent callers.
    static const QHash<QString, QString> table {
        // Relative dates. Formats take one value (%1); patterns are ICU date patterns.
        {QStringLiteral("NSDateCategory.text1"), QStringLiteral("刚刚")},
        {QStringLiteral("NSDateCategory.text2"), QStringLiteral("%1分钟前")},
        {QStringLiteral("NSDateCategory.text3"), QStringLiteral("%1小时前")},
        {QStringLiteral("NSDateCategory.text4"), QStringLiteral("%1天前")},
        {QStringLiteral("NSDateCategory.text5"), QStringLiteral("M月d日")},
        {QStringLiteral("NSDateCategory.text6"), QStringLiteral("%1年前")},
        {QStringLiteral("NSDateCategory.text7"), QStringLiteral("昨天 %1")},
        {QStringLiteral("NSDateCategory.text8"), QStringLiteral("昨天 HH:mm")},
        {QStringLiteral("NSDateCategory.text9"), QStringLiteral("凌晨 h:mm")},
        {QStringLiteral("NSDateCategory.text10"), QStringLiteral("上午 h:mm")},
        {QStringLiteral("NSDateCategory.text11"), QStringLiteral("下午 h:mm")},
        {QStringLiteral("NSDateCategory.text12"), QStringLiteral("晚上 h:mm")},
        {QStringLiteral("NSDateCategory.text13"), QStringLiteral("昨天 ah:mm")},
        {QStringLiteral("NSDateCategory.text14"), QStringLiteral("今天 %1")},
        // Voice devices.
        {QStringLiteral("error.recordTooShort"), QStringLiteral("录音时间太短")},
        {QStringLiteral("error.initRecorderFail"), QStringLiteral("语音初始化失败")},
        {QStringLiteral("error.recordStoping"), QStringLiteral("正在录音，请稍候")},
        {QStringLiteral("error.recordNotBegin"), QStringLiteral("录音尚未开始")},
        {QStringLiteral("error.notFound"), QStringLiteral("文件不存在")},
        {QStringLiteral("error.initPlayerFail"), QStringLiteral("播放器初始化失败")},
        {QStringLiteral("error.palyFail"), QStringLiteral("播放失败")},
        // Chat screens.
        {QStringLiteral("send"), QStringLiteral("发送")},
        {QStringLiteral("ok"), QStringLiteral("确定")},
        {QStringLiteral("hasRead"), QStringLiteral("已读")},
        {QStringLiteral("copy"), QStringLiteral("复制")},
        {QStringLiteral("delete"), QStringLiteral("删除")},
        {QStringLiteral("receiveCmd"), QStringLiteral("收到一条命令消息")},
        {QStringLiteral("message.startRecordFail"), QStringLiteral("录音失败")},
        {QStringLiteral("media.timeShort"), QStringLiteral("录音时间太短")},
        {QStringLiteral("message.thumImageFail"), QStringLiteral("缩略图下载失败")},
        {QStringLiteral("message.imageFail"), QStringLiteral("图片下载失败")},
        {QStringLiteral("message.videoFail"), QStringLiteral("视频下载失败")},
        {QStringLiteral("message.downloadingImage"), QStringLiteral("正在下载图片...")},
        {QStringLiteral("message.downloadingVideo"), QStringLiteral("正在下载视频...")},
        {QStringLiteral("message.downloadingAudio"), QStringLiteral("正在下载语音，请稍后点击")},
        // The latest message of a conversation, by kind.
        {QStringLiteral("message.image1"), QStringLiteral("[图片]")},
        {QStringLiteral("message.video1"), QStringLiteral("[视频]")},
        {QStringLiteral("message.location1"), QStringLiteral("[位置]")},
        {QStringLiteral("message.voice1"), QStringLiteral("[语音]")},
        {QStringLiteral("message.file1"), QStringLiteral("[文件]")},
        // Chat rooms: the user name (%1) and the room id (%2), or the room id alone (%1).
        {QStringLiteral("chatroom.join"), QStringLiteral("%1 加入了聊天室 %2")},
        {QStringLiteral("chatroom.leave"), QStringLiteral("%1 离开了聊天室 %2")},
        {QStringLiteral("chatroom.remove"), QStringLiteral("你已被移出聊天室 %1")},
        {QStringLiteral("chatroom.joining"), QStringLiteral("正在加入聊天室...")},
        {QStringLiteral("chatroom.joinFailed"), QStringLiteral("加入聊天室 %1 失败")},
        // Location.
        {QStringLiteral("location.messageType"), QStringLiteral("位置信息")},
        {QStringLiteral("location.ongoning"), QStringLiteral("正在定位...")},
        {QStringLiteral("message.toolBar.record.upCancel"), QStringLiteral("手指上滑，取消发送")},
        {QStringLiteral("message.toolBar.record.loosenCancel"),
            QStringLiteral("松开手指，取消发送")},
    };
    return table;
}

} // namespace

QString kitText(const char *key)
{
    // The key is read as Latin-1, and every key in the table is plain ASCII.
    return kitText(QString::fromLatin1(key));
}

QString kitText(const QString &key)
{
    // An unknown key answers an empty string rather than the key, so a missing entry shows as
    // blank text.
    return texts().value(key);
}

QString kitResourcePath(const QString &name)
{
    static std::once_flag registered;
    // The resources are registered once, on the first lookup and before any path is tried; a
    // static library's resources are not found until Q_INIT_RESOURCE has run.
    std::call_once(registered, registerKitResources);
    QString plain = name;
    const QString bundle = QStringLiteral("LumoUIResource.bundle/");
    // So "LumoUIResource.bundle/faceDelete" and "faceDelete" both look for :/chatkit/faceDelete.
    if (plain.startsWith(bundle))
        plain = plain.mid(bundle.size());
    // An empty name, or one that holds "..", answers no path, so a name cannot step out of
    // :/chatkit/.
    if (plain.isEmpty() || plain.contains(QLatin1String("..")))
        return {};
    const QString base = QStringLiteral(":/chatkit/") + plain;
    // The exact name is tried before the name plus ".png": "faceDelete" tries
    // :/chatkit/faceDelete, then :/chatkit/faceDelete.png. A directory does not count as a match.
    for (const QString &candidate : {base, QString(base + QStringLiteral(".png"))}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QImage kitImage(const QString &name)
{
    const QString path = kitResourcePath(name);
    if (!path.isEmpty())
        return QImage(path);
    // The bundle's pictures are drawn with the app's own (tools/make-images).
    const QString bundle = QStringLiteral("LumoUIResource.bundle/");
    // kitResourcePath answers empty both for a ".." name and for a missing file, so the check is
    // repeated here before the fallback.
    if (name.contains(QLatin1String("..")))
        return {};
    // The cache always gets the prefixed form: "faceDelete" is asked for as
    // "LumoUIResource.bundle/faceDelete".
    return SXImageCache::imageNamed(name.startsWith(bundle) ? name : bundle + name);
}
