/*
 * Turns an incoming HTTP request into an ApiRequest. Query parameters are read first, then the
 * body is parsed by its Content-Type: either as URL-encoded form fields, or as multipart parts
 * split into text fields and uploaded files. The body goes into the same hash after the query, so
 * a body field replaces a query field with the same key. Any other body type adds nothing beyond
 * the query.
 */
#include "apirequest.h"

#include <QHttpServerRequest>
#include <QUrl>

namespace {

// Form and query encoding: "+" is a space, the rest percent-encoded UTF-8.
QString decodeComponent(QByteArray text)
{
    // The plus sign must become a space before percent-decoding, so an encoded "%2B" still decodes
    // to a literal plus.
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

void parseUrlEncoded(const QByteArray &text, QHash<QString, QString> &fields)
{
    for (const QByteArray &item : text.split('&')) {
        if (item.isEmpty())
            continue;
        // An item without "=" (for example "flag") is kept as a key with an empty value; a
        // repeated key keeps its last value, since QHash::insert replaces.
        const qsizetype eq = item.indexOf('=');
        const QString key = decodeComponent(eq < 0 ? item : item.left(eq));
        fields.insert(key, eq < 0 ? QString() : decodeComponent(item.mid(eq + 1)));
    }
}

QByteArray headerValue(const QHttpServerRequest &request, QByteArrayView name)
{
    // Header names compare case-insensitively; the first matching header wins and an absent header
    // yields an empty array.
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The value of `name="..."` in a Content-Disposition line.
QString dispositionParameter(const QByteArray &line, QByteArrayView name)
{
    const QByteArray marker = name.toByteArray() + "=\"";
    qsizetype from = 0;
    // Example: in `filename="a.jpg"; name="p"` the first hit for `name="` sits inside "filename"
    // after an "e", so the search moves on and stops at the one after the space.
    while ((from = line.indexOf(marker, from)) >= 0) {
        // Skip matches inside a longer name ("filename" contains "name").
        if (from == 0 || line.at(from - 1) == ' ' || line.at(from - 1) == ';')
            break;
        from += marker.size();
    }
    if (from < 0)
        return {};
    const qsizetype start = from + marker.size();
    const qsizetype end = line.indexOf('"', start);
    return end < 0 ? QString() : QString::fromUtf8(line.mid(start, end - start));
}

void parseMultipart(const QByteArray &body, const QByteArray &boundary,
    QHash<QString, QString> &fields, QList<UploadedFile> &files)
{
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return; // closing delimiter
        // Each part starts after the CRLF that ends the delimiter line, and its headers end at the
        // first blank line; the data runs up to the CRLF before the next delimiter, which is why
        // next is searched with that prefix. A part missing either end stops parsing but keeps the
        // parts already read.
        const qsizetype headersStart = pos + 2; // after CRLF
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", headersStart);
        if (headersEnd < 0)
            return;
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headersEnd + 4);
        if (next < 0)
            return;
        const QByteArray headers = body.mid(headersStart, headersEnd - headersStart);
        const QByteArray data = body.mid(headersEnd + 4, next - headersEnd - 4);
        QString name;
        QString fileName;
        bool isFile = false;
        for (const QByteArray &line : headers.split('\n')) {
            if (!line.trimmed().toLower().startsWith("content-disposition:"))
                continue;
            name = dispositionParameter(line, "name");
            // A part counts as a file whenever its disposition has a filename parameter, even an
            // empty one; a text part with no name is dropped.
            isFile = line.contains("filename=\"");
            fileName = dispositionParameter(line, "filename");
        }
        if (isFile)
            files.append({name, fileName, data});
        else if (!name.isEmpty())
            fields.insert(name, QString::fromUtf8(data));
        pos = next + 2;
    }
}

} // namespace

ApiRequest ApiRequest::fromHttp(const QHttpServerRequest &request, const QString &endpoint)
{
    ApiRequest result;
    result.m_endpoint = endpoint;
    result.m_post = request.method() == QHttpServerRequest::Method::Post;
    parseUrlEncoded(request.url().query(QUrl::FullyEncoded).toUtf8(), result.m_fields);

    const QByteArray type = headerValue(request, "content-type");
    const QByteArray lowerType = type.toLower();
    if (lowerType.startsWith("application/x-www-form-urlencoded")) {
        parseUrlEncoded(request.body(), result.m_fields);
    } else if (lowerType.startsWith("multipart/form-data")) {
        const qsizetype at = lowerType.indexOf("boundary=");
        if (at >= 0) {
            // The boundary is cut from the original header so its case is kept; the lower-cased
            // copy only locates "boundary=", whose nine characters are skipped.
            QByteArray boundary = type.mid(at + 9);
            const qsizetype semicolon = boundary.indexOf(';');
            if (semicolon >= 0)
                boundary.truncate(semicolon);
            boundary = boundary.trimmed();
            if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
                boundary = boundary.mid(1, boundary.size() - 2);
            if (!boundary.isEmpty())
                parseMultipart(request.body(), boundary, result.m_fields, result.m_files);
        }
    }
    return result;
}

ApiRequest ApiRequest::make(const QString &endpoint, const QHash<QString, QString> &fields)
{
    ApiRequest result;
    result.m_endpoint = endpoint;
    result.m_fields = fields;
    return result;
}
