// The stand-in that keeps SIGINT and SIGTERM as the program found them
// while an attach runs: a signal that meets it, even at the very moment it
// goes in, reaches the disposition found (ignored, or the program's own
// handler), and one that it passes on as ignored does not break off the
// blocking call it came in.
// Each case runs in a child process of its own, so that the dispositions
// it sets and the guard's saved ones start afresh.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "platform/fib/TerminationSignals.h"

namespace {

using SigactionCall = int (*)(int, const struct sigaction*, struct sigaction*);

// The signal to raise right after the next handler for it is installed,
// before sigaction has returned to its caller; 0 for none.
std::atomic<int> raiseAtInstall{0};

volatile sig_atomic_t handled = 0;
extern "C" void OwnHandler(int signal) { handled = signal; }

bool InstallsHandler(const struct sigaction* action) {
    return action && action->sa_handler != SIG_IGN && action->sa_handler != SIG_DFL;
}

}  // namespace

// Every sigaction call of this test program comes here first. Armed, it
// lets the signal in at the earliest moment a stand-in can meet it: in
// place, and the old disposition not yet handed back.
extern "C" int sigaction(int signal, const struct sigaction* __restrict action,
                         struct sigaction* __restrict old) noexcept {
    static const auto real = reinterpret_cast<SigactionCall>(dlsym(RTLD_NEXT, "sigaction"));
    if (!InstallsHandler(action) || raiseAtInstall.load() != signal) return real(signal, action, old);
    raiseAtInstall = 0;
    struct sigaction was {};
    const int result = real(signal, action, old ? &was : nullptr);
    raise(signal);
    if (old) *old = was;
    return result;
}

namespace {

// Exit codes of a child that did not get what it should.
enum : int { kFine = 0, kDispositionChanged = 2, kHandlerNotCalled = 3, kCallBrokenOff = 4 };

TEST(TerminationSignals, ASignalThatMeetsTheStandInAsItGoesInReachesTheDispositionFound) {
    const struct {
        const char* name;
        int signal;
        bool ownHandler;
    } cases[] = {
        {"SIGINT ignored, as a shell's background job has it", SIGINT, false},
        {"SIGTERM ignored", SIGTERM, false},
        {"SIGINT with the program's own handler", SIGINT, true},
        {"SIGTERM with the program's own handler", SIGTERM, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EXIT(
            {
                struct sigaction found {};
                found.sa_handler = k.ownHandler ? OwnHandler : SIG_IGN;
                sigemptyset(&found.sa_mask);
                sigaction(k.signal, &found, nullptr);
                raiseAtInstall = k.signal;
                { const fib::TerminationSignalsKept kept; }
                struct sigaction after {};
                sigaction(k.signal, nullptr, &after);
                if (after.sa_handler != found.sa_handler) _exit(kDispositionChanged);
                if (k.ownHandler && handled != k.signal) _exit(kHandlerNotCalled);
                _exit(kFine);
            },
            ::testing::ExitedWithCode(kFine), "");
    }
}

// The system call a thread is blocked in, from /proc; -1 while it runs.
long SystemCallOf(pid_t thread) {
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    if (!(file >> number)) return -1;
    return number;
}

TEST(TerminationSignals, AnIgnoredSignalPassedOnLetsTheBlockingCallItCameInGoOn) {
    // Without it the child would wait for ever.
    ASSERT_TRUE(std::ifstream("/proc/self/task/" + std::to_string(gettid()) + "/syscall"))
        << "the system calls of threads are not to be seen in /proc";
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_IGN);
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0) _exit(1);
            const fib::TerminationSignalsKept kept;
            std::atomic<pid_t> readerId{0};
            ssize_t got = 0;
            std::thread reader([&] {
                readerId = gettid();
                char byte;
                got = read(pipeEnds[0], &byte, 1);
            });
            // The signal comes while the read waits, and the data only once
            // the stand-in has passed the signal on: a read that was broken
            // off has returned by then.
            while (readerId.load() == 0 || SystemCallOf(readerId.load()) != SYS_read) std::this_thread::yield();
            pthread_kill(reader.native_handle(), SIGINT);
            for (struct sigaction now {}; sigaction(SIGINT, nullptr, &now), now.sa_handler != SIG_IGN;)
                std::this_thread::yield();
            if (write(pipeEnds[1], "x", 1) != 1) _exit(1);
            reader.join();
            _exit(got == 1 ? kFine : kCallBrokenOff);
        },
        ::testing::ExitedWithCode(kFine), "");
}

}  // namespace
