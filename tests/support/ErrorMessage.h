#pragma once
// What an operation raises, for the tests' checks: its message, its class
// and message, or the error itself where a test reads its codes. An
// operation that raises nothing gives "(no error)" or no error, which the
// test's check then shows as a failure.
#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/Exception.h"

namespace testerror {

inline const std::string kNoError = "(no error)";

// The message of the error of that class that `operation` raises.
template <typename Error>
std::string MessageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Error& e) {
        return e.Message();
    }
    return kNoError;
}

// "<class>: <message>" of the error that `operation` raises, the class
// being the one it was thrown as.
inline std::string ClassAndMessageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
    return kNoError;
}

// A copy of the error of that class that `operation` raises, for its codes
// (SQLCode, Holds, ErrorCode); none when it raises nothing. The copy is of
// that class alone: ClassAndMessageOf tells the class thrown.
template <typename Error>
std::optional<Error> ErrorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace testerror
