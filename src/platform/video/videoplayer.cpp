/*
 * Makes players through a single process-wide factory slot: an installed factory builds the
 * player, and otherwise a VlcVideoPlayer is made directly.
 */
#include "platform/video/videoplayer.h"

#include "platform/video/vlcvideoplayer.h"

namespace {
VideoPlayer::Factory &installedFactory()
{
    static VideoPlayer::Factory factory;
    return factory;
}
} // namespace

VideoPlayer *VideoPlayer::create(QObject *parent)
{
    // An empty std::function tests false, so clearing the factory falls back to VlcVideoPlayer.
    if (const Factory &factory = installedFactory())
        return factory(parent);
    return new VlcVideoPlayer(parent);
}

void VideoPlayer::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
