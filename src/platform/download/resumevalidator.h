#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What tells one version of a server's file from another: its strong ETag, or its Last-Modified
// date when it has no strong ETag. A partial file keeps the validator of the reply it came from
// (beside it, in a small file of its own), and a resume sends it as "If-Range": a server whose
// file changed meanwhile answers with the whole new file instead of a range to splice on.
struct ResumeValidator
{
    enum class Kind { ETag, LastModified };
    Kind kind = Kind::ETag;
    QByteArray value;

    // The validator that a reply's "ETag" and "Last-Modified" headers give, or none: a weak or
    // malformed ETag cannot stand in "If-Range".
    static std::optional<ResumeValidator> fromHeaders(
        const QByteArray &etag, const QByteArray &lastModified);
    // Whether a reply with these headers names this very validator, the only sign that its bytes
    // are of the same version. A reply that names none may carry any version: a server that
    // ignores "If-Range" sends the range of the file it has now.
    bool isNamedBy(const QByteArray &etag, const QByteArray &lastModified) const;

    // The file beside `filePath` that keeps its validator.
    static QString pathFor(const QString &filePath);
    // The validator kept for `filePath`, or none (missing, unreadable or not a validator).
    static std::optional<ResumeValidator> read(const QString &filePath);
    // Keeps `validator` for `filePath`, or removes what was kept when there is none. False when
    // the file could not be written.
    static bool write(const QString &filePath, const std::optional<ResumeValidator> &validator);
};
