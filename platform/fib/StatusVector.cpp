#include "platform/fib/StatusVector.h"

#include <array>

#include "platform/fib/ClientLibrary.h"
#include "platform/fib/FIBErrors.h"

namespace fib {

namespace {

bool EndsWithStop(const std::string& text) { return !text.empty() && text.back() == '.'; }

// Hands `use` the engine code of each error until it answers true. The
// entries are a kind and its argument, a counted string a kind and two;
// warnings are no errors.
template <typename Use>
void ForEachEngineCode(const StatusVector& status, Use use) {
    if (!status.Failed()) return;
    const ISC_STATUS* values = status.values;
    for (std::size_t at = 0; at + 1 < ISC_STATUS_LENGTH && values[at] != isc_arg_end;) {
        const ISC_STATUS kind = values[at];
        if (kind == isc_arg_gds && values[at + 1] != 0 && use(values[at + 1])) return;
        at += kind == isc_arg_cstring ? 3 : 2;
    }
}

}  // namespace

std::vector<ISC_STATUS> StatusVector::EngineCodes() const {
    std::vector<ISC_STATUS> codes;
    ForEachEngineCode(*this, [&](ISC_STATUS code) {
        codes.push_back(code);
        return false;
    });
    return codes;
}

bool StatusVector::Holds(ISC_STATUS code) const noexcept {
    bool found = false;
    ForEachEngineCode(*this, [&](ISC_STATUS each) { return found = each == code; });
    return found;
}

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
    const std::vector<ISC_STATUS> codes = status.EngineCodes();
    throw EFIBInterBaseError(sqlCode, std::vector<std::intptr_t>(codes.begin(), codes.end()), std::move(message));
}

}  // namespace fib
