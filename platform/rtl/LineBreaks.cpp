/*
 * Drops a CR only when LF follows it directly, so CR CR LF keeps one CR.
 */
#include "platform/rtl/LineBreaks.h"

std::string CrLfToLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}
