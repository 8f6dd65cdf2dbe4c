#include "kit/net/multipartform.h"

#include "platform/core/randomtoken.h"

namespace MultipartForm {

Part part(
    const QString &name, const QByteArray &body, const QString &fileName, const QString &mimeType)
{
    // Quotes and line breaks in a name would break the part's header; they cannot occur in
    // our field names, and are escaped rather than trusted.
    const auto quoted = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        bytes.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
        return bytes;
    };
    QByteArray head = "Content-Disposition: form-data; name=\"" + quoted(name) + '"';
    if (!fileName.isNull()) {
        head += "; filename=\"" + quoted(fileName) + '"';
        QByteArray type = mimeType.toUtf8();
        type.replace('\r', ' ').replace('\n', ' ');
        head += "\r\nContent-Type: " + type;
    }
    return {head + "\r\n", body};
}

std::pair<QByteArray, QByteArray> body(const QList<Part> &parts)
{
    QByteArray boundary;
    const auto clashes = [&parts](const QByteArray &candidate) {
        for (const Part &part : parts) {
            if (part.head.contains(candidate) || part.body.contains(candidate))
                return true;
        }
        return false;
    };
    do {
        boundary = "zhitu-" + randomToken128().toLatin1();
    } while (clashes(boundary));
    QByteArray body;
    for (const Part &part : parts)
        body += "--" + boundary + "\r\n" + part.head + "\r\n" + part.body + "\r\n";
    body += "--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=\"" + boundary + '"', body};
}

} // namespace MultipartForm
