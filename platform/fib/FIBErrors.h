#pragma once
// The database components' errors.
#include <string>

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

// A failure that the client library reported: the SQL code and the message
// "<full component name>:\r\n<SQL message>.<line>.\r\n...".
class EFIBInterBaseError : public EFIBError {
public:
    EFIBInterBaseError(int sqlCode, std::string message)
        : EFIBError(std::move(message)), sqlCode_(sqlCode) {}
    int SQLCode() const noexcept { return sqlCode_; }
    const char* ClassName() const noexcept override { return "EFIBInterBaseError"; }

private:
    int sqlCode_;
};

// A check of the components themselves, before any server call.
class EFIBClientError : public EFIBError {
public:
    using EFIBError::EFIBError;
    const char* ClassName() const noexcept override { return "EFIBClientError"; }
};
