#pragma once

#include "platform/messaging/messagingerror.h"

#include <QObject>
#include <QUrl>

#include <functional>

// Moves chat attachments to and from the upload host. Completions run once, on the main
// thread, and are dropped when `context` dies first.
class AttachmentTransfer
{
public:
    virtual ~AttachmentTransfer() = default;

    // Uploads the file; answers its address on the upload host.
    virtual void upload(const QString &filePath, const QString &displayName, QObject *context,
        std::function<void(const QUrl &url, const MessagingError &error)> done)
        = 0;
    // Fetches `url` into `filePath` (written whole or not at all); a file that is, or says it
    // is, larger than `maxBytes` fails without being kept.
    virtual void download(const QUrl &url, const QString &filePath, qint64 maxBytes,
        QObject *context, std::function<void(const MessagingError &error)> done)
        = 0;
    // Whether an address may be fetched: http(s) on the upload host.
    virtual bool isAllowedSource(const QUrl &url) const = 0;
};
