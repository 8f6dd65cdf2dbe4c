#pragma once

#include "platform/messaging/chatmessage.h"

// The most bytes a received attachment may have, by kind: a peer's message never fills the
// disk. A voice clip of the longest kind a phone records (about a minute of AMR at 12.2 kbit/s)
// is some 90 KB; played, it becomes a WAV about ten times as large.
namespace AttachmentLimits {

constexpr qint64 kThumbnailBytes = 2LL << 20;
constexpr qint64 kVoiceBytes = 1LL << 20;
constexpr qint64 kImageBytes = 30LL << 20;
constexpr qint64 kVideoBytes = 200LL << 20;
constexpr qint64 kFileBytes = 100LL << 20;

constexpr qint64 forDownload(BodyKind kind, bool thumbnail)
{
    // A photo without a preview is previewed from the photo itself.
    if (thumbnail)
        return kind == BodyKind::Image ? kImageBytes : kThumbnailBytes;
    switch (kind) {
    case BodyKind::Voice:
        return kVoiceBytes;
    case BodyKind::Image:
        return kImageBytes;
    case BodyKind::Video:
        return kVideoBytes;
    default:
        return kFileBytes;
    }
}

} // namespace AttachmentLimits
