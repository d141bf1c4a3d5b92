/*
 * Doubles inner quotes: it's becomes 'it''s', and empty text becomes ''.
 */
#include "platform/rtl/QuotedStr.h"

std::string QuotedStr(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        result += c;
        if (c == '\'') result += '\'';
    }
    result += '\'';
    return result;
}
