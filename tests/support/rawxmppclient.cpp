#include "support/rawxmppclient.h"

#include "support/waits.h"

#include <QDeadlineTimer>
#include <QList>

#include <strophe.h>

namespace {
struct State
{
    QList<QByteArray> stanzas;
    bool connected = false;
    bool done = false;
};

void onConnection(
    xmpp_conn_t *conn, xmpp_conn_event_t event, int, xmpp_stream_error_t *, void *data)
{
    auto *state = static_cast<State *>(data);
    if (event != XMPP_CONN_CONNECT) {
        state->done = true;
        return;
    }
    state->connected = true;
    xmpp_send_raw_string(conn, "<presence/>");
    for (const QByteArray &stanza : std::as_const(state->stanzas))
        xmpp_send_raw(conn, stanza.constData(), size_t(stanza.size()));
    xmpp_disconnect(conn);
}
} // namespace

bool RawXmppClient::send(const QString &host, quint16 port, const QString &domain,
    const QString &user, const QString &password, const QList<QByteArray> &stanzas)
{
    xmpp_initialize();
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    xmpp_conn_t *conn = xmpp_conn_new(ctx);
    xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    xmpp_conn_set_jid(conn, (user + u'@' + domain + QStringLiteral("/raw")).toUtf8().constData());
    xmpp_conn_set_pass(conn, password.toUtf8().constData());
    State state;
    state.stanzas = stanzas;
    xmpp_connect_client(conn, host.toUtf8().constData(), port, onConnection, &state);
    const QDeadlineTimer deadline(TestWaits::kHangMs);
    while (!state.done && !deadline.hasExpired())
        xmpp_run_once(ctx, 10);
    xmpp_conn_release(conn);
    xmpp_ctx_free(ctx);
    return state.connected;
}
