#include "platform/download/downloaderror.h"

#include <algorithm>
#include <iterator>

namespace {
struct StatusText
{
    int status;
    const char *text;
};

// The learner's wording of each status.
constexpr StatusText kTexts[] = {
    {400, "请求无效"},
    {401, "未授权"},
    {402, "需要付费"},
    {403, "禁止访问"},
    {404, "未找到"},
    {405, "不允许的请求方法"},
    {406, "无法接受"},
    {407, "需要代理认证"},
    {408, "请求超时"},
    {409, "冲突"},
    {410, "已不存在"},
    {411, "需要长度"},
    {412, "前提条件不满足"},
    {413, "请求过大"},
    {414, "请求的网址过长"},
    {415, "不支持的媒体类型"},
    {416, "请求的范围无法满足"},
    {417, "预期失败"},
    {500, "服务器内部错误"},
    {501, "未实现"},
    {502, "网关错误"},
    {503, "服务不可用"},
    {504, "网关超时"},
    {505, "不支持的协议版本"},
};
} // namespace

QString httpStatusText(int status)
{
    const auto it = std::find_if(std::begin(kTexts), std::end(kTexts),
        [status](const StatusText &t) { return t.status == status; });
    if (it != std::end(kTexts))
        return QString::fromUtf8(it->text);
    if (status >= 500)
        return QStringLiteral("服务器错误");
    if (status >= 400)
        return QStringLiteral("请求错误");
    return QStringLiteral("无错误");
}
