#pragma once
// A text as an SQL string literal.
#include <string>

// A single quote, the text with every single quote doubled, a single quote.
std::string QuotedStr(const std::string& text);
