#include "platform/download/downloaderror.h"

QString httpStatusText(int status)
{
    switch (status) {
    case 400: return QStringLiteral("bad request");
    case 401: return QStringLiteral("unauthorized");
    case 402: return QStringLiteral("payment required");
    case 403: return QStringLiteral("forbidden");
    case 404: return QStringLiteral("not found");
    case 405: return QStringLiteral("method not allowed");
    case 406: return QStringLiteral("unacceptable");
    case 407: return QStringLiteral("proxy authentication required");
    case 408: return QStringLiteral("request timed out");
    case 409: return QStringLiteral("conflict");
    case 410: return QStringLiteral("no longer exists");
    case 411: return QStringLiteral("length required");
    case 412: return QStringLiteral("precondition failed");
    case 413: return QStringLiteral("request too large");
    case 414: return QStringLiteral("requested URL too long");
    case 415: return QStringLiteral("unsupported media type");
    case 416: return QStringLiteral("requested range not satisfiable");
    case 417: return QStringLiteral("expectation failed");
    case 500: return QStringLiteral("internal server error");
    case 501: return QStringLiteral("unimplemented");
    case 502: return QStringLiteral("bad gateway");
    case 503: return QStringLiteral("service unavailable");
    case 504: return QStringLiteral("gateway timed out");
    case 505: return QStringLiteral("unsupported version");
    default: break;
    }
    if (status >= 500)
        return QStringLiteral("server error");
    if (status >= 400)
        return QStringLiteral("client error");
    return QStringLiteral("no error");
}
