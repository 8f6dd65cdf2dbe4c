#include "platform/video/videoframes.h"

#include <cstdlib>
#include <cstring>

namespace {
// Decoders write whole blocks: lines come in 32-byte multiples and planes in 16-line multiples.
constexpr int kStrideAlign = 32;
constexpr int kLinesAlign = 16;

int alignUp(int value, int to)
{
    return (value + to - 1) / to * to;
}
} // namespace

struct VideoFrames::Buffer
{
    int width = 0;
    int height = 0;
    int stride = 0;
    uchar *pixels = nullptr;

    ~Buffer() { std::free(pixels); }
};

VideoFrames::VideoFrames(FrameReady ready)
    : m_onReady(std::move(ready))
{ }

VideoFrames::~VideoFrames() = default;

std::shared_ptr<VideoFrames::Buffer> VideoFrames::makeBuffer() const
{
    auto buffer = std::make_shared<Buffer>();
    buffer->width = m_width;
    buffer->height = m_height;
    buffer->stride = m_stride;
    const size_t bytes = size_t(m_stride) * size_t(alignUp(m_height, kLinesAlign));
    buffer->pixels = static_cast<uchar *>(std::aligned_alloc(kStrideAlign, bytes));
    if (buffer->pixels)
        std::memset(buffer->pixels, 0, bytes);
    return buffer;
}

int VideoFrames::format(int width, int height)
{
    QMutexLocker locker(&m_lock);
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_stride = alignUp(m_width * 4, kStrideAlign);
    // Buffers of the old size go; one on screen lives on in its QImage until replaced.
    m_writing.reset();
    m_complete.reset();
    m_spare.reset();
    m_shown.reset();
    return m_stride;
}

int VideoFrames::lines() const
{
    QMutexLocker locker(&m_lock);
    return alignUp(m_height, kLinesAlign);
}

void *VideoFrames::lock()
{
    QMutexLocker locker(&m_lock);
    if (m_width == 0 || m_height == 0)
        return nullptr;
    if (!m_writing) {
        // The spare is reused only when no QImage still reads it; then nobody can take a new
        // reference (that happens under this lock), so the count cannot grow behind our back.
        if (m_spare && m_spare.use_count() == 1)
            m_writing = std::move(m_spare);
        else
            m_writing = makeBuffer();
        m_spare.reset();
    }
    return m_writing->pixels;
}

void VideoFrames::display()
{
    {
        QMutexLocker locker(&m_lock);
        if (!m_writing)
            return;
        if (m_complete)
            m_spare = std::move(m_complete);
        m_complete = std::move(m_writing);
    }
    m_displayed.fetch_add(1, std::memory_order_relaxed);
    if (!m_reportPending.exchange(true) && m_onReady)
        m_onReady();
}

void VideoFrames::cleanup()
{
    QMutexLocker locker(&m_lock);
    m_writing.reset();
    m_complete.reset();
    m_spare.reset();
}

QImage VideoFrames::latest()
{
    std::shared_ptr<Buffer> shown;
    {
        QMutexLocker locker(&m_lock);
        m_reportPending.store(false);
        if (m_complete) {
            if (!m_spare)
                m_spare = std::move(m_shown);
            m_shown = std::move(m_complete);
        }
        shown = m_shown;
    }
    if (!shown || !shown->pixels)
        return {};
    // The image reads the buffer in place and holds it alive until the image (and every copy
    // of it) is gone.
    auto *holder = new std::shared_ptr<Buffer>(shown);
    return QImage(
        shown->pixels, shown->width, shown->height, shown->stride, QImage::Format_RGB32,
        [](void *info) { delete static_cast<std::shared_ptr<Buffer> *>(info); }, holder);
}

QSize VideoFrames::frameSize() const
{
    QMutexLocker locker(&m_lock);
    return QSize(m_width, m_height);
}
