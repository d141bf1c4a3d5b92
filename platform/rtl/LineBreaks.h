#pragma once
// Line breaks as the program's texts carry them (CR LF) and as the window
// system's text controls take them (LF).
#include <string>
#include <string_view>

// Every CR LF becomes LF; a CR or LF on its own stays as it is.
std::string CrLfToLf(std::string_view text);
