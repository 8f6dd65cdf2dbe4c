#include "platform/download/downloaderror.h"

#include <algorithm>
#include <iterator>

namespace {
struct StatusText
{
    int status;
    const char *text;
};

// The platform's wording, lower case as it gives it.
constexpr StatusText kTexts[] = {
    {400, "bad request"},
    {401, "unauthorized"},
    {402, "payment required"},
    {403, "forbidden"},
    {404, "not found"},
    {405, "method not allowed"},
    {406, "unacceptable"},
    {407, "proxy authentication required"},
    {408, "request timed out"},
    {409, "conflict"},
    {410, "no longer exists"},
    {411, "length required"},
    {412, "precondition failed"},
    {413, "request too large"},
    {414, "requested URL too long"},
    {415, "unsupported media type"},
    {416, "requested range not satisfiable"},
    {417, "expectation failed"},
    {500, "internal server error"},
    {501, "unimplemented"},
    {502, "bad gateway"},
    {503, "service unavailable"},
    {504, "gateway timed out"},
    {505, "unsupported version"},
};
} // namespace

QString httpStatusText(int status)
{
    const auto it = std::find_if(std::begin(kTexts), std::end(kTexts),
        [status](const StatusText &t) { return t.status == status; });
    if (it != std::end(kTexts))
        return QString::fromLatin1(it->text);
    if (status >= 500)
        return QStringLiteral("server error");
    if (status >= 400)
        return QStringLiteral("client error");
    return QStringLiteral("no error");
}
