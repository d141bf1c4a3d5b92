#include "platform/fib/StatusVector.h"

#include <array>

#include "platform/fib/ClientLibrary.h"
#include "platform/fib/FIBErrors.h"

namespace {

bool EndsWithStop(const std::string& text) { return !text.empty() && text.back() == '.'; }

}  // namespace

std::string InterBaseErrorMessage(const ClientLibrary& lib, const StatusVector& status,
                                  const std::string& fullName, int& sqlCode) {
    sqlCode = static_cast<int>(lib.sqlcode(status.values));

    std::array<char, 512> sqlBuffer{};
    lib.sql_interprete(static_cast<short>(sqlCode), sqlBuffer.data(), static_cast<short>(sqlBuffer.size()));
    sqlBuffer.back() = '\0';
    std::string text = sqlBuffer.data();
    if (!text.empty() && !EndsWithStop(text)) text += '.';

    // fb_interpret writes at most the buffer's size and walks the status
    // one message at a time; isc_interprete would trust the buffer blindly.
    std::array<char, 1024> lineBuffer{};
    const ISC_STATUS* cursor = status.values;
    while (lib.interpret(lineBuffer.data(), static_cast<unsigned>(lineBuffer.size()), &cursor) > 0) {
        lineBuffer.back() = '\0';
        std::string line = lineBuffer.data();
        if (line.empty()) continue;
        text += line;
        if (!EndsWithStop(text)) text += '.';
        text += "\r\n";
    }
    return fullName + ":\r\n" + text;
}

void RaiseInterBaseError(const ClientLibrary& lib, const StatusVector& status, const std::string& fullName) {
    int sqlCode = 0;
    std::string message = InterBaseErrorMessage(lib, status, fullName, sqlCode);
    throw EFIBInterBaseError(sqlCode, std::move(message));
}
