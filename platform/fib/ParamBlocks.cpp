/*
 * Builds the byte strings that a connect and a transaction start pass to the client library. Both
 * builders begin with a version byte and run their lines through one shared loop, which trims the
 * caller's list in place, parses each line and hands it to a lambda that looks up the code and
 * appends to the block. Codes therefore stand in the order of the lines, and a repeated line
 * repeats its code.
 */
#include "platform/fib/ParamBlocks.h"

#include <ibase.h>

#include <map>

#include "platform/fib/FIBErrors.h"
#include "platform/rtl/AsciiText.h"

namespace fib {

namespace {

// Trims each line in the list and hands the non-empty ones on, read.
template <typename Use>
void ForEachParam(std::vector<std::string>& lines, std::string_view prefix, Use use) {
    // The trimmed text is stored back even for lines that turn out empty or unknown, so the
    // caller's list changes but keeps its number of lines.
    for (std::string& line : lines) {
        line = TrimBlanks(line);
        if (!line.empty()) use(ParseParamLine(line, prefix));
    }
}

}  // namespace

ParamLine ParseParamLine(std::string_view trimmedLine, std::string_view prefix) {
    ParamLine result;
    // Only the first "=" separates: "password=a=b" has the value "a=b". Without one, `equals` is
    // npos and substr takes the whole line as the name.
    const std::size_t equals = trimmedLine.find('=');
    std::string_view name = trimmedLine.substr(0, equals);
    if (equals != std::string_view::npos) result.value = std::string(trimmedLine.substr(equals + 1));
    result.name.reserve(name.size());
    for (char c : name) result.name += LowerAscii(c);
    // The prefix is compared after lower-casing, so it must itself be in lower case;
    // "ISC_TPB_NoWait" and "nowait" both end up as "nowait".
    if (result.name.compare(0, prefix.size(), prefix) == 0) result.name.erase(0, prefix.size());
    return result;
}

std::string DatabaseParamBlock(std::vector<std::string>& lines) {
    static const std::map<std::string, char> codes = {
        {"lc_ctype", isc_dpb_lc_ctype},
        {"user_name", isc_dpb_user_name},
        {"password", isc_dpb_password},
        {"sql_role_name", isc_dpb_sql_role_name},
    };
    std::string block(1, static_cast<char>(isc_dpb_version1));
    ForEachParam(lines, "isc_dpb_", [&](const ParamLine& param) {
        const auto code = codes.find(param.name);
        if (code == codes.end()) return;
        // The length has to fit the single byte written below; a longer value would be cut to a
        // wrong length, and the server would read the rest of it as further codes.
        if (param.value.size() > 255)
            throw EFIBClientError("The value of the parameter " + param.name + " is longer than 255 bytes");
        // "lc_ctype=WIN1251" adds nine bytes: the code, the length 7 and the seven characters. An
        // empty value still adds its code and a zero length.
        block += code->second;
        block += static_cast<char>(param.value.size());
        block += param.value;
    });
    return block;
}

std::string TransactionParamBlock(std::vector<std::string>& lines) {
    // The codes that stand alone, without a value of their own.
    static const std::map<std::string, char> codes = {
        {"consistency", isc_tpb_consistency},
        {"concurrency", isc_tpb_concurrency},
        {"shared", isc_tpb_shared},
        {"protected", isc_tpb_protected},
        {"exclusive", isc_tpb_exclusive},
        {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"no_auto_undo", isc_tpb_no_auto_undo},
        {"ignore_limbo", isc_tpb_ignore_limbo},
        {"autocommit", isc_tpb_autocommit},
        {"restart_requests", isc_tpb_restart_requests},
    };
    std::string block(1, static_cast<char>(isc_tpb_version3));
    ForEachParam(lines, "isc_tpb_", [&](const ParamLine& param) {
        const auto code = codes.find(param.name);
        // Any value on the line is ignored, so "wait=5" adds the same single byte as "wait".
        if (code != codes.end()) block += code->second;
    });
    return block;
}

}  // namespace fib
