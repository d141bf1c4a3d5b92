#pragma once
// The client library takes SIGINT and SIGTERM for itself at its first
// attach, even where they were ignored: its handlers shut its connections
// down and let the process run on, so neither kill nor Ctrl+C would end the
// program any more. An attach made while a TerminationSignalsKept lives
// leaves those signals as it found them, so they end the process (or stay
// ignored) as in any other program; the server rolls back whatever the
// process had not committed.
#include <mutex>

namespace fib {

class TerminationSignalsKept {
public:
    TerminationSignalsKept();
    ~TerminationSignalsKept();
    TerminationSignalsKept(const TerminationSignalsKept&) = delete;
    TerminationSignalsKept& operator=(const TerminationSignalsKept&) = delete;

private:
    // One attach at a time: the dispositions put back are the ones this
    // attach found, not another's stand-ins.
    std::unique_lock<std::mutex> lock_;
};

}  // namespace fib
