/*
 * Trims, tests and compares byte texts using the header's inline character rules, with TrimBlanks
 * skipping the front and leaving the end to TrimTrailingBlanks.
 */
#include "platform/rtl/AsciiText.h"

std::string TrimBlanks(std::string_view text) {
    // For an all-blank text begin reaches the size, where substr still returns an empty view.
    std::size_t begin = 0;
    while (begin < text.size() && IsBlankChar(text[begin])) ++begin;
    return TrimTrailingBlanks(text.substr(begin));
}

std::string TrimTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlankChar(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

bool IsBlankText(std::string_view text) noexcept {
    for (char c : text)
        if (!IsBlankChar(c)) return false;
    return true;
}

bool SameTextAscii(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}
