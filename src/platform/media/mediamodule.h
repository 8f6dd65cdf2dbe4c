#pragma once

// The boundary between the app and the media module (libzhitu_media.so), which the app loads when
// audio or the camera is first used: merely linking Qt Multimedia makes every start load and
// relocate it with the sound server's client and a row of codec libraries before main() runs.
// Both sides compile this header, so only plain abstract classes and value types cross it;
// nothing with a meta-object, nothing from the app's static libraries.
//
// Every call in both directions happens on the main thread, and no callback is made from inside
// a call of the app.

#include "platform/audio/pcmformat.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Samples played from `size` bytes of the file at `path`, starting at `offset`.
struct AudioOutputSetup
{
    QString path;
    qint64 offset = 0;
    qint64 size = 0;
    PcmFormat format;
    // Once, after the last sample was played (true) or when the device gave up (false). The
    // output may be destroyed inside it.
    std::function<void(bool played)> ended;
};

// Plays while it exists; destroying it stops the sound without a report.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
};

struct AudioInputSetup
{
    PcmFormat format;
    std::function<void()> readyRead; // new samples wait to be read
};

// Records while it exists.
class AudioInput
{
public:
    virtual ~AudioInput() = default;
    virtual QByteArray readAll() = 0; // the samples that arrived since the last read
};

// One short sound at a time; a new one replaces the one playing.
class SoundEffect
{
public:
    virtual ~SoundEffect() = default;
    virtual void play(const QUrl &source) = 0; // a file or a "qrc:" resource
};

struct CameraInfo
{
    QByteArray id; // empty: no camera
    QString description;

    bool isNull() const { return id.isEmpty(); }
};

struct CameraFeedSetup
{
    QByteArray cameraId;
    std::function<void(const QImage &)> frame; // every picture the camera shows
    std::function<void(const QImage &)> captured; // the still of a capture()
    std::function<void()> captureFailed;
    // The movie of a recording is complete in the file at `path` (its extension as made).
    std::function<void(const QString &path)> recorded;
    // The recording stopped without a movie; `error` is the platform's text.
    std::function<void(const QString &error)> recordingFailed;
};

// A running camera; destroying it stops the camera.
class CameraFeed
{
public:
    virtual ~CameraFeed() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isReadyForCapture() const = 0;
    virtual void capture() = 0; // captured() or captureFailed() follows
    // Records a movie with sound (MPEG-4 with H.264 and AAC where the platform offers it) into
    // `path`; false when the camera cannot record. stopRecording() ends it: recorded() or
    // recordingFailed() follows, never inside either call.
    virtual bool startRecording(const QString &path) = 0;
    virtual void stopRecording() = 0;
};

class MediaModule
{
public:
    virtual ~MediaModule() = default;

    // The default devices. Each answers null with `error` set when the device is missing, does
    // not take the format, or cannot start.
    virtual std::unique_ptr<AudioOutput> play(const AudioOutputSetup &setup, QString *error) = 0;
    virtual std::unique_ptr<AudioInput> record(const AudioInputSetup &setup, QString *error) = 0;
    virtual bool hasAudioOutput() const = 0;
    virtual std::unique_ptr<SoundEffect> createSoundEffect() = 0;

    virtual QList<CameraInfo> cameras() const = 0;
    // Null for an id no camera has.
    virtual std::unique_ptr<CameraFeed> openCamera(const CameraFeedSetup &setup) = 0;
};

// The module's one exported function: the module object, which lives until the process ends.
using MediaModuleEntry = MediaModule *(*)();
inline constexpr char kMediaModuleEntry[] = "zhituMediaModule";
