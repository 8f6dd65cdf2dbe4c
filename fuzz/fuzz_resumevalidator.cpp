// Arbitrary bytes as the validator kept beside a partial download (what tells one version of the
// server's file from another when the download resumes). Nothing may crash, hang or trip a
// sanitizer; a validator read back is one a reply's headers could have given (it goes out again
// in "If-Range"), it is the same version as itself, and it survives being kept and read again.
#include "fuzzfile.h"
#include "platform/download/resumevalidator.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = fuzzFolder() + QStringLiteral("/video.mp4");
    fuzzInputFile(fuzzBytes(data, size), "video.mp4.validator");
    const std::optional<ResumeValidator> read = ResumeValidator::read(file);
    if (!read)
        return 0;
    const bool etag = read->kind == ResumeValidator::Kind::ETag;
    const QByteArray etagHeader = etag ? read->value : QByteArray();
    const QByteArray lastModifiedHeader = etag ? QByteArray() : read->value;
    const std::optional<ResumeValidator> fromReply
        = ResumeValidator::fromHeaders(etagHeader, lastModifiedHeader);
    if (!fromReply || fromReply->kind != read->kind || fromReply->value != read->value)
        __builtin_trap(); // no reply could have given it
    if (!read->isNamedBy(etagHeader, lastModifiedHeader))
        __builtin_trap();
    if (!ResumeValidator::write(file, read))
        __builtin_trap();
    const std::optional<ResumeValidator> again = ResumeValidator::read(file);
    if (!again || again->kind != read->kind || again->value != read->value)
        __builtin_trap();
    return 0;
}
