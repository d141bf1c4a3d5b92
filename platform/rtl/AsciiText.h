#pragma once
// Byte texts read by ASCII rules alone, whatever the C locale says: the
// other bytes are Windows-1251 text. Blanks are every character of code 32
// and below; letters and their case are those of A to Z alone.
#include <string>
#include <string_view>

inline bool IsBlankChar(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

// Without blanks at both ends.
std::string TrimBlanks(std::string_view text);
// Without blanks at the end.
std::string TrimTrailingBlanks(std::string_view text);
// Nothing but blanks (or nothing at all).
bool IsBlankText(std::string_view text) noexcept;

inline bool IsAsciiLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char LowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal without regard to the case of A to Z.
bool SameTextAscii(std::string_view a, std::string_view b) noexcept;
