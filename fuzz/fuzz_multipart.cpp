// Arbitrary fields and files as a multipart/form-data body. Nothing may crash or trip a
// sanitizer, and the body reads back, by the rules of the format, as exactly the parts that went
// in: the boundary is a legal one that occurs in no part, and names, file names, types and bytes
// come back as they were (quotes and backslashes escaped, line breaks as spaces).
// The input is fields separated by byte 0x00, four to a part: name, bytes, file name (empty: a
// plain field) and type.
#include "fuzzfile.h"
#include "kit/net/multipartform.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

struct Expected
{
    QByteArray name;
    QByteArray body;
    std::optional<QByteArray> fileName;
    QByteArray type;
};

QByteArray withoutLineBreaks(QByteArray bytes)
{
    return bytes.replace('\r', ' ').replace('\n', ' ');
}

// A boundary of RFC 2046: 1 to 70 of its characters, not ending in a space.
bool legalBoundary(const QByteArray &boundary)
{
    if (boundary.isEmpty() || boundary.size() > 70 || boundary.endsWith(' '))
        return false;
    for (const char c : boundary) {
        const bool alphanumeric
            = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && !QByteArray("'()+_,-./:=? ").contains(c))
            return false;
    }
    return true;
}

// The quoted string at `at` (just after its opening quote), unescaped; `at` moves past it.
std::optional<QByteArray> quotedString(const QByteArray &line, qsizetype &at)
{
    QByteArray text;
    while (at < line.size()) {
        const char c = line.at(at++);
        if (c == '"')
            return text;
        if (c == '\\') {
            if (at == line.size())
                return std::nullopt;
            text += line.at(at++);
        } else {
            text += c;
        }
    }
    return std::nullopt;
}

// One part as a reader of the format sees it; traps on anything but `expected`.
void readPart(const QByteArray &part, const Expected &expected)
{
    const qsizetype headEnd = part.indexOf("\r\n\r\n");
    if (headEnd < 0)
        __builtin_trap();
    const QList<QByteArray> lines = part.left(headEnd).split('\n');
    const QByteArray disposition = lines.at(0).chopped(lines.size() > 1 ? 1 : 0);
    const QByteArray start = "Content-Disposition: form-data; name=\"";
    if (!disposition.startsWith(start))
        __builtin_trap();
    qsizetype at = start.size();
    if (quotedString(disposition, at) != expected.name)
        __builtin_trap();
    if (expected.fileName) {
        const QByteArray file = "; filename=\"";
        if (disposition.mid(at, file.size()) != file)
            __builtin_trap();
        at += file.size();
        if (quotedString(disposition, at) != *expected.fileName || lines.size() != 2
            || lines.at(1) != "Content-Type: " + expected.type)
            __builtin_trap();
    } else if (lines.size() != 1) {
        __builtin_trap();
    }
    if (at != disposition.size() || part.mid(headEnd + 4) != expected.body)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> fields = fuzzBytes(data, size).split('\0');
    QList<MultipartForm::Part> parts;
    QList<Expected> expected;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 4) {
        const QString name = QString::fromUtf8(fields.at(i));
        const QByteArray &body = fields.at(i + 1);
        const QString fileName = QString::fromUtf8(fields.value(i + 2));
        const QString type = QString::fromUtf8(fields.value(i + 3));
        if (fileName.isEmpty()) {
            parts.append(MultipartForm::part(name, body));
            expected.append({withoutLineBreaks(name.toUtf8()), body, std::nullopt, {}});
        } else {
            parts.append(MultipartForm::part(name, body, fileName, type));
            expected.append({withoutLineBreaks(name.toUtf8()), body,
                withoutLineBreaks(fileName.toUtf8()), withoutLineBreaks(type.toUtf8())});
        }
    }
    const auto [contentType, body] = MultipartForm::body(parts);

    const QByteArray typeStart = "multipart/form-data; boundary=\"";
    if (!contentType.startsWith(typeStart) || !contentType.endsWith('"'))
        __builtin_trap();
    const QByteArray boundary = contentType.mid(typeStart.size()).chopped(1);
    if (!legalBoundary(boundary))
        __builtin_trap();
    // The delimiter occurs where the builder put it and nowhere else.
    const QByteArray delimiter = "--" + boundary;
    const QByteArray betweenParts = "\r\n" + delimiter;
    if (parts.isEmpty()) {
        if (body != QByteArray(delimiter + "--\r\n"))
            __builtin_trap();
        return 0;
    }
    const QByteArray first = delimiter + "\r\n";
    const QByteArray closing = betweenParts + "--\r\n";
    if (body.count(delimiter) != parts.size() + 1 || !body.startsWith(first)
        || !body.endsWith(closing))
        __builtin_trap();
    qsizetype at = delimiter.size() + 2;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const qsizetype next = body.indexOf(betweenParts, at);
        if (next < 0)
            __builtin_trap();
        readPart(body.mid(at, next - at), expected.at(i));
        at = next + 2 + delimiter.size();
        // Each delimiter but the closing one ends its line.
        if (i + 1 < expected.size() && body.mid(at, 2) != "\r\n")
            __builtin_trap();
        at += 2;
    }
    if (at != body.size() - 2)
        __builtin_trap();
    return 0;
}
