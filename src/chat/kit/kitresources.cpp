#include "chat/kit/kitresources.h"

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
        {QStringLiteral("message.toolBar.record.upCancel"), QStringLiteral("手指上滑，取消发送")},
        {QStringLiteral("message.toolBar.record.loosenCancel"),
            QStringLiteral("松开手指，取消发送")},
        // The latest message of a conversation in the conversation list, by kind.
        {QStringLiteral("message.image1"), QStringLiteral("[图片]")},
        {QStringLiteral("message.video1"), QStringLiteral("[视频]")},
        {QStringLiteral("message.location1"), QStringLiteral("[位置]")},
        {QStringLiteral("message.voice1"), QStringLiteral("[语音]")},
        {QStringLiteral("message.file1"), QStringLiteral("[文件]")},
    };
    return table;
}

} // namespace

QString kitText(const char *key)
{
    return kitText(QString::fromLatin1(key));
}

QString kitText(const QString &key)
{
    return texts().value(key);
}

QString kitResourcePath(const QString &name)
{
    static std::once_flag registered;
    std::call_once(registered, registerKitResources);
    QString plain = name;
    const QString bundle = QStringLiteral("LumoUIResource.bundle/");
    if (plain.startsWith(bundle))
        plain = plain.mid(bundle.size());
    if (plain.isEmpty() || plain.contains(QLatin1String("..")))
        return {};
    const QString base = QStringLiteral(":/chatkit/") + plain;
    for (const QString &candidate : {base, QString(base + QStringLiteral(".png"))}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QImage kitImage(const QString &name)
{
    const QString path = kitResourcePath(name);
    return path.isEmpty() ? QImage() : QImage(path);
}
