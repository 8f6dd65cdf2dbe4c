#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

// A folder of the fuzz run's own (owner-only, under the temporary folder; removed at exit), for
// routines that read or write files. Never a shared place like /dev/shm, where another user
// could plant a link under the name the harness writes to.
inline QString fuzzFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zhitu-fuzz-XXXXXX"));
    if (!dir.isValid())
        qFatal("no private temporary folder for the fuzz inputs");
    return dir.path();
}

// A file in the fuzz folder holding the fuzz input.
inline QString fuzzInputFile(const QByteArray &bytes, const char *name)
{
    const QString path = fuzzFolder() + u'/' + QString::fromLatin1(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

// Runs the event loop until `done` answers true or `bound` passed; answers `done()`. Work that
// answers later (worker threads, sockets) ends inside one input, so the next starts clean.
inline bool fuzzWaitFor(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// An input whose first byte picks one of `roads` roads of a target; the rest is what that road
// reads. Empty input takes no road.
struct FuzzRoad
{
    unsigned road = 0;
    QByteArray bytes;
};
inline std::optional<FuzzRoad> fuzzRoad(const uint8_t *data, size_t size, unsigned roads)
{
    if (size == 0)
        return std::nullopt;
    return FuzzRoad {
        data[0] % roads, QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1))};
}

// Runs the one of `roads` that the input's first byte picks on the rest (fuzzRoad()).
inline int fuzzOneRoadOf(
    const uint8_t *data, size_t size, std::initializer_list<void (*)(const QByteArray &)> roads)
{
    if (const std::optional<FuzzRoad> input = fuzzRoad(data, size, unsigned(roads.size())))
        roads.begin()[input->road](input->bytes);
    return 0;
}

// The input as bytes.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Targets whose code needs Qt's application object (event loop, timers, sockets, SQL) make one
// before the first input.
#define ZHITU_FUZZ_CORE_APPLICATION()                                                              \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                                   \
    {                                                                                              \
        static QCoreApplication app(*argc, *argv);                                                 \
        return 0;                                                                                  \
    }
