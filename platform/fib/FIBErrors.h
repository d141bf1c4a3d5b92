#pragma once
// The database components' errors.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDatabaseError"; }
};

class EFIBError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
    const char* ClassName() const noexcept override { return "EFIBError"; }
};

// A failure that the client library reported: the SQL code, the engine
// codes of the status's errors (isc_login, isc_update_conflict, ...) and
// the message "<full component name>:\r\n<SQL message>.<line>.\r\n...".
class EFIBInterBaseError : public EFIBError {
public:
    EFIBInterBaseError(int sqlCode, std::vector<std::intptr_t> engineCodes, std::string message)
        : EFIBError(std::move(message)), sqlCode_(sqlCode), engineCodes_(std::move(engineCodes)) {}
    EFIBInterBaseError(int sqlCode, std::string message) : EFIBInterBaseError(sqlCode, {}, std::move(message)) {}
    int SQLCode() const noexcept { return sqlCode_; }
    const std::vector<std::intptr_t>& EngineCodes() const noexcept { return engineCodes_; }
    // Whether the status held that engine code (the client library's
    // ISC_STATUS values).
    bool Holds(std::intptr_t engineCode) const noexcept {
        return std::find(engineCodes_.begin(), engineCodes_.end(), engineCode) != engineCodes_.end();
    }
    const char* ClassName() const noexcept override { return "EFIBInterBaseError"; }

private:
    int sqlCode_;
    std::vector<std::intptr_t> engineCodes_;
};

// A check of the components themselves, before any server call.
class EFIBClientError : public EFIBError {
public:
    using EFIBError::EFIBError;
    const char* ClassName() const noexcept override { return "EFIBClientError"; }
};
