#pragma once
// The one error hierarchy of the program. Messages are byte texts, in the
// connection's character set where they come from the database.
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    // The class name the last-resort box shows.
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// An input/output failure, carrying the system's code (2, 3, 4, 5, 32, ...).
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int ErrorCode() const noexcept { return code_; }
    const char* ClassName() const noexcept override { return "EInOutError"; }
    // "File not found" for 2, ... , "I/O error %d" for any other code.
    static std::string MessageFor(int code);

private:
    int code_;
};

// Text that is no whole number where one was asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

// The silent abort: ends an event handler without any box.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    const char* ClassName() const noexcept override { return "EAbort"; }
};
