/*
 * Supplies the fixed Chinese messages that the learner sees for each kind of download failure,
 * with transport errors grouped into a few wordings.
 */
#include "platform/download/downloadtexts.h"

#include "platform/download/downloaderror.h"

namespace DownloadTexts {

QString noRoom()
{
    return QStringLiteral("手机存储空间不足，下载已停止，请清理空间后再继续下载");
}

QString invalidUrl()
{
    return QStringLiteral("下载地址无效，无法下载");
}

QString fileNotCreated()
{
    return QStringLiteral("无法创建下载文件，请稍后再试");
}

QString fileNotWritten()
{
    return QStringLiteral("下载文件写入失败，请检查手机存储后重试");
}

QString fileNotRemoved()
{
    return QStringLiteral("下载文件无法删除");
}

QString versionNotSaved()
{
    return QStringLiteral("无法保存下载文件的版本信息，请稍后再试");
}

QString oversized()
{
    return QStringLiteral("服务器发来的数据超过了它声明的长度");
}

QString connectionLost()
{
    return QStringLiteral("网络连接已中断，请稍后继续下载");
}

QString httpStatus(int status)
{
    // The status number comes first, then httpStatusText's short description of it, for example
    // 404 followed by its "not found" text.
    return QStringLiteral("下载失败，服务器返回 %1（%2）").arg(status).arg(httpStatusText(status));
}

QString transport(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    // Refused, unresolved or unreachable connections and proxies share one wording, and timeouts
    // and cancellations share another. A closed connection reuses connectionLost, and any error
    // not listed falls to a general network message.
    switch (error) {
    case E::ConnectionRefusedError:
    case E::HostNotFoundError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyNotFoundError:
    case E::NetworkSessionFailedError:
    case E::TemporaryNetworkFailureError:
        return QStringLiteral("无法连接服务器，请检查网络后重试");
    // A reply is only ever aborted by its time-out: a transfer that stops drops its reply first.
    case E::TimeoutError:
    case E::OperationCanceledError:
    case E::ProxyTimeoutError:
        return QStringLiteral("网络连接超时，请稍后继续下载");
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
        return connectionLost();
    case E::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接，请稍后再试");
    default:
        return QStringLiteral("下载失败，请检查网络后重试");
    }
}

} // namespace DownloadTexts
