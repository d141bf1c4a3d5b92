#pragma once
// The status of one client library call, and the server error it makes.
#include <ibase.h>

#include <string>
#include <vector>

namespace fib {

struct ClientLibrary;

struct StatusVector {
    ISC_STATUS_ARRAY values{};

    ISC_STATUS* get() noexcept { return values; }
    bool Failed() const noexcept { return values[0] == 1 && values[1] != 0; }
    // The engine codes of the errors, in order, without the warnings'.
    std::vector<ISC_STATUS> EngineCodes() const;
    // Whether one of the errors is that engine code.
    bool Holds(ISC_STATUS code) const noexcept;
};

// "<fullName>:\r\n<SQL message>.<line>.\r\n<line>.\r\n..." for a failed call.
std::string InterBaseErrorMessage(const ClientLibrary& lib, const StatusVector& status,
                                  const std::string& fullName, int& sqlCode);

// Raises EFIBInterBaseError for a failed call under the component's name.
[[noreturn]] void RaiseInterBaseError(const ClientLibrary& lib, const StatusVector& status,
                                      const std::string& fullName);

}  // namespace fib
