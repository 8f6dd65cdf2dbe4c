#include "platform/video/movieprobe.h"

#include "platform/video/movieindex.h"
#include "platform/video/vlclibrary.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// A movie has a handful of boxes at the top level; more is not a movie, and the walk stays short.
constexpr int kMaxTopLevelBoxes = 4096;
// An hour of a phone's movie has an index of a few megabytes; a larger one is not checked, and
// the movie is not taken as whole.
constexpr quint64 kMaxIndexBytes = 32 * 1024 * 1024;
// libVLC reports the end of its own time limit as an event; this much more is allowed for it.
constexpr std::chrono::milliseconds kReportGrace {500};

// Set by libVLC's preparser thread when it is done with the media.
struct ParseDone
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
};

void onParsed(const libvlc_event_t *, void *opaque)
{
    auto *parse = static_cast<ParseDone *>(opaque);
    {
        std::lock_guard lock(parse->mutex);
        parse->done = true;
    }
    parse->changed.notify_all();
}

bool hasVideoAndLength(libvlc_media_t *media)
{
    if (vlc().libvlc_media_get_duration(media) <= 0)
        return false;
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = vlc().libvlc_media_tracks_get(media, &tracks);
    bool video = false;
    for (unsigned i = 0; i < count; ++i)
        video = video || tracks[i]->i_type == libvlc_track_video;
    if (tracks)
        vlc().libvlc_media_tracks_release(tracks, count);
    return video;
}

} // namespace

bool MovieProbe::hasWholeMpeg4Boxes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    QList<std::pair<qint64, qint64>> indexes; // where each "moov" box's body lies
    bool data = false;
    qint64 at = 0;
    for (int box = 0; box < kMaxTopLevelBoxes && at < size; ++box) {
        if (!file.seek(at))
            return false;
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            return false;
        const QByteArray type = head.mid(4, 4);
        if (box == 0 && type != "ftyp")
            return false;
        quint64 boxSize = qFromBigEndian<quint32>(head.constData());
        qint64 header = 8;
        if (boxSize == 1) { // a 64-bit size follows the type
            if (head.size() < 16)
                return false;
            boxSize = qFromBigEndian<quint64>(head.constData() + 8);
            header = 16;
            if (boxSize < 16)
                return false;
        } else if (boxSize == 0) { // up to the end of the file
            boxSize = quint64(size - at);
        } else if (boxSize < 8) {
            return false;
        }
        if (boxSize > quint64(size - at))
            return false; // the file ends inside this box
        if (type == "moov")
            indexes.append({at + header, qint64(boxSize) - header});
        data = data || type == "mdat";
        at += qint64(boxSize);
    }
    if (at != size || indexes.isEmpty() || !data)
        return false;
    // A media box "to the end of the file" chains however short the file was cut: only the
    // index tells whether the media it points at is all there.
    for (const auto &[bodyAt, bodySize] : std::as_const(indexes)) {
        if (quint64(bodySize) > kMaxIndexBytes || !file.seek(bodyAt))
            return false;
        const QByteArray index = file.read(bodySize);
        if (index.size() != bodySize || !MovieIndex::chunksInsideFile(index, quint64(size)))
            return false;
    }
    return true;
}

bool MovieProbe::readsAsMovie(const QString &path, std::chrono::milliseconds timeLimit)
{
    libvlc_instance_t *instance = vlcInstance();
    if (!instance)
        return false;
    libvlc_media_t *media
        = vlc().libvlc_media_new_path(instance, QFile::encodeName(path).constData());
    if (!media)
        return false;
    ParseDone parse;
    libvlc_event_manager_t *events = vlc().libvlc_media_event_manager(media);
    vlc().libvlc_event_attach(events, libvlc_MediaParsedChanged, onParsed, &parse);
    if (vlc().libvlc_media_parse_with_options(
            media, libvlc_media_parse_local, int(timeLimit.count()))
        == 0) {
        std::unique_lock lock(parse.mutex);
        if (!parse.changed.wait_for(
                lock, timeLimit + kReportGrace, [&parse] { return parse.done; })) {
            lock.unlock();
            vlc().libvlc_media_parse_stop(media);
        }
    }
    // libVLC calls listeners under its own lock: once detached, none is running on `parse`.
    vlc().libvlc_event_detach(events, libvlc_MediaParsedChanged, onParsed, &parse);
    const bool movie
        = vlc().libvlc_media_get_parsed_status(media) == libvlc_media_parsed_status_done
        && hasVideoAndLength(media);
    vlc().libvlc_media_release(media);
    return movie;
}
