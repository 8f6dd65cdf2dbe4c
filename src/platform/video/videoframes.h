#pragma once

#include <QImage>
#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

// The frames of one player on their way from the decoder to the screen: three buffers of 32-bit
// RGB pixels. The decoder thread writes into one, the newest complete one waits, and the main
// thread paints the third, so neither side ever waits for the other and nothing is copied on
// the way: the decoder's conversion into a buffer is the only copy, and the painter reads the
// same memory through a QImage.
//
// The decoder side (format, lock, display, cleanup) may run on any thread; latest() runs on the
// main thread. A frame stays valid while its QImage (or a copy of it) lives, even when the
// decoder changes the format meanwhile.
class VideoFrames final
{
public:
    // Called from display(), at most once until the main thread took the frame: it should
    // schedule a call of latest() on the main thread.
    using FrameReady = std::function<void()>;

    explicit VideoFrames(FrameReady ready);
    ~VideoFrames();
    VideoFrames(const VideoFrames &) = delete;
    VideoFrames &operator=(const VideoFrames &) = delete;

    // --- Decoder side ---
    // Frames of `width` x `height` from now on. Answers the line length in bytes; the decoder
    // may write `lines()` lines of it.
    int format(int width, int height);
    int lines() const;
    // The buffer to decode the next frame into, or nullptr before format().
    void *lock();
    // The frame written since lock() is complete and may be shown.
    void display();
    void cleanup();

    // --- Main thread ---
    // The newest complete frame (the same one again when none came since); null before the
    // first one. Clears the pending report, so the next display() reports again.
    QImage latest();
    QSize frameSize() const;
    // Frames completed since the start (the benchmark and tests count them).
    quint64 displayedCount() const { return m_displayed.load(std::memory_order_relaxed); }

private:
    struct Buffer;
    std::shared_ptr<Buffer> makeBuffer() const;

    FrameReady m_onReady;
    mutable QMutex m_lock;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::shared_ptr<Buffer> m_writing; // the decoder's
    std::shared_ptr<Buffer> m_complete; // newest complete, not yet taken
    std::shared_ptr<Buffer> m_shown; // the painter's
    std::shared_ptr<Buffer> m_spare;
    std::atomic_bool m_reportPending {false};
    std::atomic<quint64> m_displayed {0};
};
