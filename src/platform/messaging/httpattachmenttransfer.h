#pragma once

#include "platform/messaging/attachmenttransfer.h"

#include <QUrl>

class QNetworkAccessManager;

// Attachments over HTTP to our upload host: a POST of the file to "<root>upload?name=..."
// answers {"url": "<address on the same host>"}; a download is a GET of such an address,
// written to a temporary file and renamed when whole. The content type of an upload is read
// from the file's data. A root in plain http off this machine is refused: nothing goes up or
// comes down then.
class HttpAttachmentTransfer final : public AttachmentTransfer
{
public:
    explicit HttpAttachmentTransfer(QUrl uploadRoot);
    ~HttpAttachmentTransfer() override;

    void upload(const QString &filePath, const QString &displayName, QObject *context,
        std::function<void(const QUrl &, const MessagingError &)> done) override;
    void download(const QUrl &url, const QString &filePath, qint64 maxBytes, QObject *context,
        std::function<void(const MessagingError &)> done) override;
    bool isAllowedSource(const QUrl &url) const override;

private:
    QUrl m_root;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
