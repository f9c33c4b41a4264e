/*
 * Turns SIGTERM, SIGINT and direct calls into one orderly exit. The signal handler writes a byte
 * to a pipe, a socket notifier wakes the event loop when the pipe is readable, and readSignal
 * drains it and calls requestExit. The pipe is shared by the whole process, and its -1 state tells
 * a new listener that the signals are free.
 */
#include "app/session/exit_request_listener.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace tovrel {
namespace {

constexpr std::array kExitSignals{SIGTERM, SIGINT};

// The pipe that the signal handler writes to; -1 while no listener owns the handlers.
int g_signalPipe[2] = {-1, -1};

extern "C" void onExitSignal(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing to do when the pipe is full: a request is already waiting.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

bool openSignalPipe() {
    if (::pipe(g_signalPipe) != 0) return false;
    // Both ends are non-blocking: the handler must not stall on a full pipe, and the drain loop in
    // readSignal needs read to fail once the pipe is empty. Close-on-exec keeps the pipe out of
    // the programs the application starts.
    for (int fd : g_signalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void setSignalAction(void (*action)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signal : kExitSignals) ::sigaction(signal, &sa, nullptr);
}

}  // namespace

ExitRequestListener::ExitRequestListener(std::function<void()> onExitRequested, QObject* parent)
    : QObject(parent), m_onExitRequested(std::move(onExitRequested)) {
    if (g_signalPipe[0] != -1) return;  // another listener owns the signals
    if (!openSignalPipe()) {
        std::perror("Tovrel: exit signals unavailable");
        return;
    }
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitRequestListener::readSignal);
    // Installed last, so that the handler finds an open pipe.
    setSignalAction(onExitSignal);
}

ExitRequestListener::~ExitRequestListener() {
    // Without a notifier this listener never took the signals, so there is nothing for it to undo.
    if (!m_notifier) return;
    // The handler is replaced before the pipe closes, or a late signal would write to a closed
    // descriptor.
    setSignalAction(m_exiting ? SIG_IGN : SIG_DFL);
    delete m_notifier;
    for (int& fd : g_signalPipe) {
        ::close(fd);
        fd = -1;
    }
}

void ExitRequestListener::requestExit() {
    if (m_exiting) return;
    // Set before the handler runs, so a request made from inside it returns at once.
    m_exiting = true;
    if (m_onExitRequested) m_onExitRequested();
    QCoreApplication::quit();
}

void ExitRequestListener::readSignal() {
    unsigned char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    requestExit();
}

}  // namespace tovrel
