#include "platform/ui/session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

namespace platform {

namespace {
// A signal handler may only write to a pipe; the event loop reads the other end.
int SignalPipe[2] = {-1, -1};
volatile sig_atomic_t SignalsSeen = 0;

void OnSignal(int number) {
    // The first signal closes the program, a second one changes nothing (the close is
    // under way), a third ends it at once: every save is crash-safe.
    if (SignalsSeen < 2) {
        SignalsSeen = SignalsSeen + 1;
        const char byte = 1;
        [[maybe_unused]] auto written = write(SignalPipe[1], &byte, 1);
        return;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    raise(number);
}
}  // namespace

SessionEnd::SessionEnd(std::function<void()> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    SignalsSeen = 0;
    if (SignalPipe[0] < 0 && pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SignalPipe[0] = SignalPipe[1] = -1;
    }
    if (SignalPipe[0] >= 0) {
        auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            while (read(SignalPipe[0], bytes, sizeof bytes) > 0) {
            }
            handler_();
        });
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { handler_(); });
    }
}

SessionEnd::~SessionEnd() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace platform
