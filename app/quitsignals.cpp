#include "quitsignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

// The signal handler may do next to nothing: it writes a byte to this socket, whose other
// end the event loop watches. Process-wide as a signal is: a handler reaches nothing else.
int g_aiPipe[2] = {-1, -1};

void on_quit_signal(int) {
    const char c = 1;
    const ssize_t n = ::write(g_aiPipe[0], &c, 1);
    (void)n;  // a full socket already holds a byte: the quit is on its way
}

}  // namespace

bool quit_on_signals(std::function<void()> fnQuit) {
    if (g_aiPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_aiPipe) != 0) {
        return false;
    }
    auto* pNotifier =
        new QSocketNotifier(g_aiPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(pNotifier, &QSocketNotifier::activated, pNotifier,
                     [fnQuit = std::move(fnQuit)] {
                         char aBuffer[16];
                         while (::read(g_aiPipe[1], aBuffer, sizeof aBuffer) > 0) {
                         }
                         fnQuit();
                     });
    struct sigaction oAction {};
    oAction.sa_handler = on_quit_signal;
    sigemptyset(&oAction.sa_mask);
    oAction.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &oAction, nullptr) == 0 &&
           ::sigaction(SIGHUP, &oAction, nullptr) == 0;
}
