#pragma once
// The status of one client library call, and the server error it makes.
#include <ibase.h>

#include <string>

struct ClientLibrary;

struct StatusVector {
    ISC_STATUS_ARRAY values{};

    ISC_STATUS* get() noexcept { return values; }
    bool Failed() const noexcept { return values[0] == 1 && values[1] != 0; }
    // The first error code, 0 when the call succeeded.
    ISC_STATUS Code() const noexcept { return Failed() ? values[1] : 0; }
};

// "<fullName>:\r\n<SQL message>.<line>.\r\n<line>.\r\n..." for a failed call.
std::string InterBaseErrorMessage(const ClientLibrary& lib, const StatusVector& status,
                                  const std::string& fullName, int& sqlCode);

// Raises EFIBInterBaseError for a failed call under the component's name.
[[noreturn]] void RaiseInterBaseError(const ClientLibrary& lib, const StatusVector& status,
                                      const std::string& fullName);
