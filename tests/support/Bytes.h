#pragma once
// A byte string written as its codes, for parameter blocks and the
// server's answers: Bytes({isc_info_end}).
#include <initializer_list>
#include <string>

namespace testbytes {

inline std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

}  // namespace testbytes
