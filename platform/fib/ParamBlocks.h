#pragma once
// The parameter blocks of a connect and a transaction start, built from
// parameter lines such as "lc_ctype=WIN1251" or "isc_tpb_nowait".
#include <string>
#include <string_view>
#include <vector>

namespace fib {

struct ParamLine {
    std::string name;   // lower-cased (A to Z only), without the prefix
    std::string value;  // the text after the first "=", empty without one
};

// A trimmed, non-empty line read as name and value; `prefix` ("isc_dpb_",
// "isc_tpb_") is taken off the name.
ParamLine ParseParamLine(std::string_view trimmedLine, std::string_view prefix);

// The database parameter block: version 1, then code, length byte and value
// for each line. Each line is trimmed in the list; empty lines give nothing,
// nor do names the block has no code for. A value of more than 255 bytes
// raises EFIBClientError naming the parameter (never its value).
std::string DatabaseParamBlock(std::vector<std::string>& lines);

// The transaction parameter block: version 3, then one code byte for each
// line; lines are trimmed in the list; unknown names give nothing.
std::string TransactionParamBlock(std::vector<std::string>& lines);

}  // namespace fib
