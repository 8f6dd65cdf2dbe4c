#include "platform/download/resumevalidator.h"

#include <QFile>

namespace {

constexpr qsizetype kMaxValue = 256;
const QByteArray kETagName = QByteArrayLiteral("ETag");
const QByteArray kLastModifiedName = QByteArrayLiteral("Last-Modified");

// Printable ASCII only: the value goes back out in a request header.
bool isHeaderText(const QByteArray &value)
{
    if (value.isEmpty() || value.size() > kMaxValue)
        return false;
    return std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

bool isStrongETag(const QByteArray &etag)
{
    return isHeaderText(etag) && etag.size() >= 2 && etag.startsWith('"') && etag.endsWith('"')
        && !etag.mid(1, etag.size() - 2).contains('"');
}

std::optional<ResumeValidator> make(ResumeValidator::Kind kind, const QByteArray &value)
{
    const bool valid
        = kind == ResumeValidator::Kind::ETag ? isStrongETag(value) : isHeaderText(value);
    if (!valid)
        return std::nullopt;
    return ResumeValidator {kind, value};
}

} // namespace

std::optional<ResumeValidator> ResumeValidator::fromHeaders(
    const QByteArray &etag, const QByteArray &lastModified)
{
    if (auto strong = make(Kind::ETag, etag.trimmed()))
        return strong;
    return make(Kind::LastModified, lastModified.trimmed());
}

bool ResumeValidator::isNamedBy(const QByteArray &etag, const QByteArray &lastModified) const
{
    return (kind == Kind::ETag ? etag : lastModified).trimmed() == value;
}

QString ResumeValidator::pathFor(const QString &filePath)
{
    return filePath + QStringLiteral(".validator");
}

std::optional<ResumeValidator> ResumeValidator::read(const QString &filePath)
{
    QFile file(pathFor(filePath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One short line; anything longer is not ours.
    const QByteArray line = file.read(kMaxValue + 32).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return std::nullopt;
    const QByteArray name = line.left(colon);
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == kETagName)
        return make(Kind::ETag, value);
    if (name == kLastModifiedName)
        return make(Kind::LastModified, value);
    return std::nullopt;
}

bool ResumeValidator::write(
    const QString &filePath, const std::optional<ResumeValidator> &validator)
{
    const QString path = pathFor(filePath);
    if (!validator)
        return !QFile::exists(path) || QFile::remove(path);
    // A plain write, no sync: a torn or lost line reads as no validator or a wrong one, and
    // either makes the server send the whole file again.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray &name = validator->kind == Kind::ETag ? kETagName : kLastModifiedName;
    const QByteArray line = name + ": " + validator->value + '\n';
    return file.write(line) == line.size();
}
