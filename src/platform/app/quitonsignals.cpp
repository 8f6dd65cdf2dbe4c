#include "platform/app/quitonsignals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

Q_LOGGING_CATEGORY(lcQuitOnSignals, "zhitu.signals", QtInfoMsg)

namespace {

constexpr std::array kSignals {SIGTERM, SIGINT, SIGHUP};

// The pipe between the handler and the event loop: [0] read by the notifier, [1] written by the
// handler. Plain ints, since a handler may touch nothing else.
int g_pipe[2] = {-1, -1};
struct sigaction g_former[kSignals.size()];
// Which of kSignals got the handler: one ignored when the process started stays ignored.
bool g_handled[kSignals.size()] = {};

extern "C" void onSignal(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a quit request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    if (g_pipe[0] >= 0) {
        qCWarning(lcQuitOnSignals, "signals are handled already; a second handler is not set");
        return;
    }
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcQuitOnSignals) << "no pipe for signals:" << qt_error_string(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignals::onSignalled);

    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on, as if no signal had come: the quit happens in the loop.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // Whoever started the app asked for it to outlive the signal (`nohup`, a shell's
        // background job without job control): it stays ignored.
        g_handled[i] = ::sigaction(kSignals[i], nullptr, &g_former[i]) == 0
            && g_former[i].sa_handler != SIG_IGN && ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitOnSignals::~QuitOnSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (g_handled[i])
            ::sigaction(kSignals[i], &g_former[i], nullptr);
        g_handled[i] = false;
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitOnSignals::onSignalled()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    int last = 0;
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[n - 1];
    if (last == 0)
        return;
    qCInfo(lcQuitOnSignals) << "quitting on signal" << last;
    emit quitRequested(last);
    QCoreApplication::quit();
}
