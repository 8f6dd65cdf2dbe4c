#include "platform/video/movieconverter.h"

#include "platform/core/softassert.h"
#include "platform/video/movieprobe.h"
#include "platform/video/vlclibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kMissingText = QStringLiteral("找不到这段视频");
const QString kFailedText = QStringLiteral("视频转换失败");
const QString kNoConverterText = QStringLiteral("视频转换组件无法使用");
const QString kTimedOutText = QStringLiteral("视频转换超时，已停止");

QString tooBigText(qint64 maxBytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    return QStringLiteral("视频超过 %1 MB，无法转换").arg((maxBytes + kMegabyte - 1) / kMegabyte);
}

constexpr libvlc_event_e kEvents[] = {libvlc_MediaPlayerPositionChanged,
    libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError};

// How long libVLC may take to read a movie's header and tracks.
constexpr std::chrono::seconds kProbeLimit {10};

// Inside a quoted value of libVLC's option chain a backslash escapes the next character.
QByteArray chainQuoted(const QString &path)
{
    QByteArray quoted = "'";
    for (const char c : QFile::encodeName(path)) {
        if (c == '\\' || c == '\'' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '\'';
}

// H.264 in the profile every phone plays, at most 1280 pixels a side, and AAC stereo sound; the
// MPEG-4 muxer puts its index first, so the movie can play while it downloads.
QByteArray transcodeOption(const QString &target)
{
    return ":sout=#transcode{vcodec=h264,venc=x264{preset=veryfast,profile=main},vb=1500,"
           "maxwidth=1280,maxheight=1280,acodec=mp4a,ab=128,channels=2,samplerate=44100}"
           ":std{access=file,mux=mp4,dst="
        + chainQuoted(target) + '}';
}

// On a worker thread: a plain copy in pieces, so that a cancel stops it between two pieces.
bool copyFile(const QString &source, const QString &target, const std::atomic_bool &cancelled)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (cancelled)
            break;
        const qint64 read = in.read(piece.data(), piece.size());
        if (read < 0)
            break;
        if (read == 0)
            return out.flush();
        if (out.write(piece.constData(), read) != read)
            break;
    }
    out.remove();
    return false;
}

enum class CopyOutcome { Copied, NotAMovie, Damaged, Failed };

// On a worker thread: a source that says it is MPEG-4 is copied only when it is a whole movie.
// Its boxes must reach exactly to its end and the media its index lists must lie inside it (a
// file cut short, or a header before other bytes, is damaged and fails) and libVLC must read a
// video track and a length in it (otherwise it is transcoded, which says whether there is a movie
// at all).
CopyOutcome checkAndCopy(
    const QString &source, const QString &target, const std::atomic_bool &cancelled)
{
    if (!MovieProbe::hasWholeMpeg4Boxes(source))
        return CopyOutcome::Damaged;
    if (!MovieProbe::readsAsMovie(source, kProbeLimit))
        return CopyOutcome::NotAMovie;
    if (cancelled)
        return CopyOutcome::Failed;
    return copyFile(source, target, cancelled) ? CopyOutcome::Copied : CopyOutcome::Failed;
}

// Hands the result of `work` to `done` on the receiver's thread, always from its event loop and
// never inside this call: Qt 6.4's then(context, ...) runs the continuation at once when the work
// finished already.
template<typename T, typename Done>
void whenDone(const QFuture<T> &work, QObject *receiver, Done done)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
        [watcher, done = std::move(done)]() mutable {
            watcher->deleteLater();
            done(watcher->result());
        });
    watcher->setFuture(work);
}

// On a worker thread: stopping the player closes the MPEG-4 muxer, which writes the index and
// moves it to the front, rewriting the whole file. A movie was made only when libVLC reads the
// result as a whole movie (it also reaches the end of a source it could not read, leaving a file
// without tracks); anything else is removed.
bool stopAndCheck(
    libvlc_media_player_t *player, libvlc_media_t *media, const QString &target, bool ended)
{
    vlc().libvlc_media_player_stop(player);
    vlc().libvlc_media_player_release(player);
    vlc().libvlc_media_release(media);
    const bool made = ended && MovieProbe::hasWholeMpeg4Boxes(target)
        && MovieProbe::readsAsMovie(target, kProbeLimit);
    if (!made)
        QFile::remove(target);
    return made;
}

} // namespace

MovieConverter::MovieConverter(QObject *parent)
    : QObject(parent)
{ }

MovieConverter::~MovieConverter()
{
    if (m_running)
        stopWork();
}

bool MovieConverter::isMpeg4File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.mid(4, 4) == "ftyp" && head.mid(8, 4) != "qt  ";
}

void MovieConverter::start(const QString &source, const QString &target)
{
    cancel();
    m_target = target;
    m_running = true;
    m_progress = 0;
    const QFileInfo info(source);
    if (source.isEmpty() || !info.isFile())
        return finishLater(kMissingText);
    if (info.size() > m_limits.maxSourceBytes)
        return finishLater(tooBigText(m_limits.maxSourceBytes));
    QFile::remove(target);
    if (isMpeg4File(source)) {
        startCopy(source);
    } else if (!startTranscoding(source)) {
        stopTranscoding();
        return finishLater(transcodingFailedText());
    }
    m_deadline.start(m_limits.timeLimit, this, [this] {
        qCWarning(lcZhitu) << "movie conversion took too long:" << m_target;
        stopWork();
        finish(false, kTimedOutText);
    });
}

void MovieConverter::startCopy(const QString &source)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_copyCancelled = cancelled;
    const auto work = QtConcurrent::run([source, target = m_target, cancelled] {
        return checkAndCopy(source, target, *cancelled);
    });
    whenDone(work, this, [this, source, generation = m_generation.load()](CopyOutcome outcome) {
        if (generation != m_generation || !m_running)
            return;
        m_copyCancelled.reset();
        switch (outcome) {
        case CopyOutcome::Copied:
            return finish(true, QString());
        case CopyOutcome::NotAMovie:
            if (startTranscoding(source))
                return;
            stopTranscoding();
            return finish(false, transcodingFailedText());
        case CopyOutcome::Damaged:
            qCWarning(lcZhitu) << "not a whole MPEG-4 movie:" << source;
            return finish(false, kFailedText);
        case CopyOutcome::Failed:
            return finish(false, kFailedText);
        }
    });
}

QString MovieConverter::transcodingFailedText()
{
    return vlcInstance() ? kFailedText : kNoConverterText;
}

bool MovieConverter::startTranscoding(const QString &source)
{
    libvlc_instance_t *instance = vlcInstance();
    if (!instance)
        return false;
    m_media = vlc().libvlc_media_new_path(instance, QFile::encodeName(source).constData());
    if (!m_media)
        return false;
    vlc().libvlc_media_add_option(m_media, transcodeOption(m_target).constData());
    m_player = vlc().libvlc_media_player_new_from_media(m_media);
    if (!m_player)
        return false;
    libvlc_event_manager_t *events = vlc().libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e type : kEvents)
        vlc().libvlc_event_attach(events, type, &MovieConverter::onEvent, this);
    return vlc().libvlc_media_player_play(m_player) == 0;
}

// On a libVLC thread: only a queued call to the main thread, tagged with the conversion it
// belongs to.
void MovieConverter::onEvent(const libvlc_event_t *event, void *opaque)
{
    auto *self = static_cast<MovieConverter *>(opaque);
    const float position = event->type == libvlc_MediaPlayerPositionChanged
        ? event->u.media_player_position_changed.new_position
        : 0.0f;
    QMetaObject::invokeMethod(
        self,
        [self, generation = self->m_generation.load(), type = int(event->type), position] {
            self->handleEvent(generation, type, position);
        },
        Qt::QueuedConnection);
}

void MovieConverter::handleEvent(quint64 generation, int type, float position)
{
    if (generation != m_generation || !m_running || !m_player)
        return;
    switch (type) {
    case libvlc_MediaPlayerPositionChanged:
        // The last percent is kept for the file being complete.
        setProgress(std::clamp(int(position * 100), 0, 99));
        return;
    case libvlc_MediaPlayerEndReached:
        return finishTranscoding(true);
    default:
        qCWarning(lcZhitu) << "libVLC could not convert" << m_target;
        return finishTranscoding(false);
    }
}

// The player is stopped and the file checked on a worker (see stopAndCheck); the main thread
// hears the outcome.
void MovieConverter::finishTranscoding(bool ended)
{
    detachEvents();
    libvlc_media_player_t *player = std::exchange(m_player, nullptr);
    libvlc_media_t *media = std::exchange(m_media, nullptr);
    m_finishing = QtConcurrent::run([player, media, target = m_target, ended] {
        return stopAndCheck(player, media, target, ended);
    });
    whenDone(*m_finishing, this, [this, generation = m_generation.load()](bool made) {
        if (generation != m_generation || !m_running)
            return;
        m_finishing.reset();
        finish(made, made ? QString() : kFailedText);
    });
}

void MovieConverter::setProgress(int percent)
{
    if (percent <= m_progress)
        return;
    m_progress = percent;
    emit progressChanged(percent);
}

// After the detach no report is on its way in.
void MovieConverter::detachEvents()
{
    libvlc_event_manager_t *events = vlc().libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e type : kEvents)
        vlc().libvlc_event_detach(events, type, &MovieConverter::onEvent, this);
}

void MovieConverter::stopTranscoding()
{
    if (m_player) {
        detachEvents();
        vlc().libvlc_media_player_stop(m_player); // joins libVLC's threads
        vlc().libvlc_media_player_release(m_player);
        m_player = nullptr;
    }
    if (m_media) {
        vlc().libvlc_media_release(m_media);
        m_media = nullptr;
    }
}

void MovieConverter::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline.stop();
    stopWork();
    emit cancelled();
}

void MovieConverter::stopWork()
{
    ++m_generation;
    if (m_copyCancelled) {
        *m_copyCancelled = true; // the copying thread removes its partial file
        m_copyCancelled.reset();
    }
    if (m_player) {
        stopTranscoding();
        QFile::remove(m_target);
    }
    if (m_finishing) {
        // The file may be complete by now, but it was not asked for any more.
        m_finishing->waitForFinished();
        m_finishing.reset();
        QFile::remove(m_target);
    }
}

void MovieConverter::finish(bool converted, const QString &error)
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline.stop();
    m_copyCancelled.reset();
    if (converted)
        setProgress(100);
    emit finished(converted, error);
}

void MovieConverter::finishLater(const QString &error)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation.load(), error] {
            if (generation == m_generation)
                finish(false, error);
        },
        Qt::QueuedConnection);
}
