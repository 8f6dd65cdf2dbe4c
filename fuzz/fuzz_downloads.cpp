// Arbitrary bytes as what the downloads read from outside: the progress file that an earlier
// version kept across launches ("progress.plist" of the download folder, taken into the store on
// the first run) and a partial reply's "Content-Range".
// Nothing may crash, hang or trip a sanitizer; a range read as valid is a real range, and a
// progress read from the file lies in [0, 1). The first byte picks the road.
#include "fuzzfile.h"
#include "learning/download/xdownloadmanager.h"
#include "platform/download/contentrange.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void readRange(const QByteArray &header)
{
    const ContentRange range = ContentRange::parse(header);
    if (!range.valid)
        return;
    const bool unsatisfied = range.first < 0;
    if (unsatisfied ? (range.last != -1 || range.total < 0)
                    : (range.last < range.first || (range.total >= 0 && range.last >= range.total)))
        __builtin_trap();
}

void readProgressFile(const QByteArray &bytes)
{
    const QString dir = fuzzFolder() + QStringLiteral("/downloads");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    fuzzInputFile(bytes, "downloads/progress.plist");
    XDownloadManager manager(dir);
    // A chapter video whose key the file may name: whatever the file said, a progress is a share.
    const QUrl url(QStringLiteral("http://res.example/video/1.mp4"));
    if (const auto progress = manager.progressForUrl(url)) {
        if (!std::isfinite(*progress) || *progress < 0 || *progress >= 1)
            __builtin_trap();
    }
}

} // namespace

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzOneRoadOf(data, size, {readRange, readProgressFile});
}
