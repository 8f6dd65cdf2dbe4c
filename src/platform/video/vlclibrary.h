#pragma once

#include "platform/core/runtimelibrary.h"

#include <vlc/vlc.h>

// The libVLC functions the player and the movie converter call, listed once; the table below holds
// one pointer per name, typed by libVLC's own declaration.
#define ZT_VLC_FUNCTIONS(X)                                                                        \
    X(libvlc_new)                                                                                  \
    X(libvlc_errmsg)                                                                               \
    X(libvlc_log_set)                                                                              \
    X(libvlc_event_attach)                                                                         \
    X(libvlc_event_detach)                                                                         \
    X(libvlc_media_new_location)                                                                   \
    X(libvlc_media_new_path)                                                                       \
    X(libvlc_media_release)                                                                        \
    X(libvlc_media_add_option)                                                                     \
    X(libvlc_media_tracks_get)                                                                     \
    X(libvlc_media_tracks_release)                                                                 \
    X(libvlc_media_event_manager)                                                                  \
    X(libvlc_media_parse_with_options)                                                             \
    X(libvlc_media_parse_stop)                                                                     \
    X(libvlc_media_get_parsed_status)                                                              \
    X(libvlc_media_get_duration)                                                                   \
    X(libvlc_media_player_new)                                                                     \
    X(libvlc_media_player_new_from_media)                                                          \
    X(libvlc_media_player_release)                                                                 \
    X(libvlc_media_player_event_manager)                                                           \
    X(libvlc_media_player_set_media)                                                               \
    X(libvlc_media_player_play)                                                                    \
    X(libvlc_media_player_set_pause)                                                               \
    X(libvlc_media_player_stop)                                                                    \
    X(libvlc_media_player_is_playing)                                                              \
    X(libvlc_media_player_get_time)                                                                \
    X(libvlc_media_player_set_time)                                                                \
    X(libvlc_media_player_get_position)                                                            \
    X(libvlc_media_player_set_position)                                                            \
    X(libvlc_video_set_callbacks)                                                                  \
    X(libvlc_video_set_format_callbacks)

// libVLC (and its plugin cache) is opened when the first player is made, not at start-up.
struct Vlc
{
    ZT_RUNTIME_FUNCTIONS(ZT_VLC_FUNCTIONS)
    static constexpr char kName[] = "vlc";
    static constexpr int kVersion = 5;
    static void initialise(const Functions &) { }
};
using VlcLibrary = RuntimeFunctions<Vlc>;

// The resolved functions; call only after VlcLibrary::load() answered true.
inline const Vlc::Functions &vlc()
{
    return VlcLibrary::functions();
}

// The one libVLC instance of the run, made on the first call (from any thread): starting it loads
// the plugin list, too slow to repeat per player. Never released (libVLC keeps its own threads
// until exit); nullptr when libVLC cannot be used.
libvlc_instance_t *vlcInstance();
