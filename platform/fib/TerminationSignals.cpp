#include "platform/fib/TerminationSignals.h"

#include <signal.h>

#include <array>
#include <cstddef>

namespace fib {

namespace {

constexpr std::array<int, 2> kTaken{SIGINT, SIGTERM};
std::array<struct sigaction, kTaken.size()> found{};

std::mutex& AttachLock() {
    static std::mutex lock;
    return lock;
}

// Stands in for the dispositions found while the attach runs. The library
// keeps a handler it finds in place and calls it from its own, so a signal
// that comes in the middle of the attach (which may wait long on a host that
// does not answer) comes here: the found disposition goes back and the
// signal is raised again, to be taken by it once the handler returns.
extern "C" void PassOn(int signal) {
    for (std::size_t i = 0; i < kTaken.size(); ++i)
        if (kTaken[i] == signal) sigaction(signal, &found[i], nullptr);
    raise(signal);
}

}  // namespace

TerminationSignalsKept::TerminationSignalsKept() : lock_(AttachLock()) {
    // All found first: a signal that meets a stand-in must find the
    // disposition it stands in for.
    for (std::size_t i = 0; i < kTaken.size(); ++i) sigaction(kTaken[i], nullptr, &found[i]);
    struct sigaction passOn {};
    passOn.sa_handler = PassOn;
    sigemptyset(&passOn.sa_mask);
    // A signal passed on as ignored must not break off the library's
    // blocking calls, as it would not have without the stand-in.
    passOn.sa_flags = SA_RESTART;
    for (const int signal : kTaken) sigaction(signal, &passOn, nullptr);
}

TerminationSignalsKept::~TerminationSignalsKept() {
    for (std::size_t i = 0; i < kTaken.size(); ++i) sigaction(kTaken[i], &found[i], nullptr);
}

}  // namespace fib
