/*
 * Names once every libstrophe function the XMPP session calls, and turns that list into a table of
 * function pointers loaded at run time. ZT_STROPHE_FUNCTIONS is an X-macro: each use passes it a
 * macro that is applied to every name, so the same list can both declare the table's fields and
 * drive their resolution. Strophe pairs that table with the library's name, a version number and
 * initialise(), the step taken once the pointers are filled. StropheLibrary is the
 * RuntimeFunctions wrapper over Strophe, and strophe() hands the filled table to callers.
 */
#pragma once

#include "platform/core/runtimelibrary.h"

#include <strophe.h>

#include <csignal>

// The libstrophe functions the XMPP session calls, listed once; the table below holds one
// pointer per name, typed by libstrophe's own declaration.
#define ZT_STROPHE_FUNCTIONS(X)                                                                    \
    X(xmpp_initialize)                                                                             \
    X(xmpp_ctx_new)                                                                                \
    X(xmpp_ctx_free)                                                                               \
    X(xmpp_free)                                                                                   \
    X(xmpp_run_once)                                                                               \
    X(xmpp_conn_new)                                                                               \
    X(xmpp_conn_release)                                                                           \
    X(xmpp_conn_set_flags)                                                                         \
    X(xmpp_conn_set_jid)                                                                           \
    X(xmpp_conn_set_pass)                                                                          \
    X(xmpp_conn_set_sockopt_callback)                                                              \
    X(xmpp_conn_is_connecting)                                                                     \
    X(xmpp_conn_is_secured)                                                                        \
    X(xmpp_conn_is_disconnected)                                                                   \
    X(xmpp_conn_send_queue_len)                                                                    \
    X(xmpp_conn_send_queue_drop_element)                                                           \
    X(xmpp_conn_get_sm_state)                                                                      \
    X(xmpp_conn_set_sm_state)                                                                      \
    X(xmpp_free_sm_state)                                                                          \
    X(xmpp_connect_client)                                                                         \
    X(xmpp_disconnect)                                                                             \
    X(xmpp_handler_add)                                                                            \
    X(xmpp_id_handler_add)                                                                         \
    X(xmpp_send)                                                                                   \
    X(xmpp_send_raw)                                                                               \
    X(xmpp_send_raw_string)                                                                        \
    X(xmpp_iq_new)                                                                                 \
    X(xmpp_message_new)                                                                            \
    X(xmpp_message_set_body)                                                                       \
    X(xmpp_presence_new)                                                                           \
    X(xmpp_stanza_new)                                                                             \
    X(xmpp_stanza_new_from_string)                                                                 \
    X(xmpp_stanza_release)                                                                         \
    X(xmpp_stanza_add_child)                                                                       \
    X(xmpp_stanza_get_attribute)                                                                   \
    X(xmpp_stanza_get_child_by_name)                                                               \
    X(xmpp_stanza_get_child_by_name_and_ns)                                                        \
    X(xmpp_stanza_get_child_by_ns)                                                                 \
    X(xmpp_stanza_get_children)                                                                    \
    X(xmpp_stanza_get_context)                                                                     \
    X(xmpp_stanza_get_name)                                                                        \
    X(xmpp_stanza_get_ns)                                                                          \
    X(xmpp_stanza_get_next)                                                                        \
    X(xmpp_stanza_get_text)                                                                        \
    X(xmpp_stanza_is_tag)                                                                          \
    X(xmpp_stanza_reply_error)                                                                     \
    X(xmpp_stanza_set_attribute)                                                                   \
    X(xmpp_stanza_set_name)                                                                        \
    X(xmpp_stanza_set_ns)                                                                          \
    X(xmpp_stanza_set_text_with_size)                                                              \
    X(xmpp_stanza_set_to)                                                                          \
    X(xmpp_stanza_set_type)

// libstrophe (and OpenSSL behind it) is opened when the chat first connects, not at start-up.
struct Strophe
{
    // Each name in ZT_STROPHE_FUNCTIONS becomes one field of Functions here. A libstrophe function
    // missing from the list has no pointer, so calling a new one through strophe() means adding
    // its name to the list first.
    ZT_RUNTIME_FUNCTIONS(ZT_STROPHE_FUNCTIONS)
    static constexpr char kName[] = "strophe";
    static constexpr int kVersion = 0;
    // Runs with the pointers already filled, so it can call through them. Both of its steps act on
    // the whole process rather than on one session, which is why they sit here and not in each
    // connection.
    static void initialise(const Functions &functions)
    {
        // libstrophe writes with a plain send(): a write into a link the server has just closed
        // would end the whole app with SIGPIPE instead of failing the write. Qt's own sockets
        // and processes handle EPIPE, so the signal is ignored for the process.
        std::signal(SIGPIPE, SIG_IGN);
        // libstrophe's global set-up, which has to come before any xmpp_ctx_new. The session makes
        // its context only after a successful load, which keeps that order.
        functions.xmpp_initialize();
    }
};
using StropheLibrary = RuntimeFunctions<Strophe>;

// The resolved functions; call only after StropheLibrary::load() answered true.
inline const Strophe::Functions &strophe()
{
    // Hands out a reference to the one shared table, so every libstrophe call in the session goes
    // through the same loaded library.
    return StropheLibrary::functions();
}
