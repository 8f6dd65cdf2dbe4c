#pragma once

#include "platform/core/clocktimer.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

struct libvlc_media_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

// Makes an MPEG-4 file (H.264 video, AAC sound) of a movie in any format libVLC reads, for
// sending. The work runs on libVLC's own threads (its transcoding output, as fast as the
// encoder goes); a whole MPEG-4 movie is copied on a worker thread. The end of a transcoding
// (the muxer finishing the file) and the checks of the file made run on a worker too; the main
// thread only hears progress and the end. Only a movie counts as made: libVLC must read a video
// track and a length in it. Bounded: a source above the size cap is refused, and a conversion
// that outlasts the time limit (on the app's Clock) is stopped.
class MovieConverter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MovieConverter)
public:
    struct Limits
    {
        qint64 maxSourceBytes = qint64(512) * 1024 * 1024;
        std::chrono::milliseconds timeLimit = std::chrono::minutes(10);
    };

    explicit MovieConverter(QObject *parent = nullptr);
    // A running conversion stops without a report and its partial file goes.
    ~MovieConverter() override;

    void setLimits(const Limits &limits) { m_limits = limits; }

    // Writes the MPEG-4 form of the movie at `source` to `target` (replaced). finished() follows
    // once, never inside this call; a start while one runs cancels that one first.
    void start(const QString &source, const QString &target);
    // Stops the running conversion: cancelled() instead of finished(), and the partial file goes.
    void cancel();
    bool isRunning() const { return m_running; }
    int progress() const { return m_progress; }

    // Whether the file says it is MPEG-4: an ISO media "ftyp" box whose brand is not
    // QuickTime's. Only its header: whether a movie follows is for MovieProbe.
    static bool isMpeg4File(const QString &path);

signals:
    void progressChanged(int percent); // 0..100, rising
    // `error` says in Chinese why no file was made (empty when `converted`).
    void finished(bool converted, const QString &error);
    void cancelled();

private:
    static void onEvent(const libvlc_event_t *event, void *opaque);
    void startCopy(const QString &source);
    bool startTranscoding(const QString &source);
    void handleEvent(quint64 generation, int type, float position);
    void setProgress(int percent);
    void finishTranscoding(bool ended);
    void detachEvents();
    void stopTranscoding();
    void stopWork(); // the copy or the transcoding stops and its partial file goes
    void finish(bool converted, const QString &error);
    void finishLater(const QString &error);
    static QString transcodingFailedText();

    Limits m_limits;
    QString m_target;
    bool m_running = false;
    int m_progress = 0;
    // Reports of an older conversion are dropped; libVLC's threads read it.
    std::atomic<quint64> m_generation = 0;
    libvlc_media_t *m_media = nullptr;
    libvlc_media_player_t *m_player = nullptr;
    std::shared_ptr<std::atomic_bool> m_copyCancelled; // read by the copying thread
    std::optional<QFuture<bool>> m_finishing; // the stop at the end and the check of the file
    ClockTimer m_deadline;
};
