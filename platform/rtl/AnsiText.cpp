/*
 * Converts between Windows-1251 bytes and UTF-8 by way of code points. Towards UTF-8, each upper
 * byte is looked up in a table and encoded; the other way, characters are decoded one at a time
 * and matched back to a byte. Input that cannot be converted becomes U+FFFD or a question mark
 * instead of an error. DisplayText uses the same decoder purely as a test of which encoding a text
 * is in.
 */
#include "platform/rtl/AnsiText.h"

#include <cstdint>

namespace {

// The 0x98 entry of the table, and what DecodeUtf8 gives for ill-formed bytes.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80 to 0xFF; 0x98 has none.
constexpr char32_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    kNoCharacter, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The lead byte carries the length mark and the top bits, and each following byte carries six
// more. U+0416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96. The code point is not checked
// here.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one well-formed UTF-8 character at text[pos] (no overlong forms,
// no surrogates, nothing above U+10FFFF) and advances pos past it. An
// ill-formed start gives kNoCharacter and advances by one byte.
char32_t DecodeUtf8(const std::string& text, std::size_t& pos) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // fail the range tests below.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    // The smallest code point that needs this many bytes; a lower result means an overlong form.
    char32_t least = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms, and 0x80 to 0xBF
    // are continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        ++pos;
        return kNoCharacter;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kNoCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const std::uint8_t next = byte(pos + i);
        // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: E2 41
        // 42 gives one failure, then A and B.
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kNoCharacter;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to 0xD800,
    // a surrogate.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kNoCharacter;
    }
    pos += length;
    return c;
}

char ToWin1251(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    // This range is contiguous in both sets, so arithmetic replaces a search: U+0416 becomes 0xC0
    // + 6 = 0xC6.
    if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
    // The search needs only the first 64 entries, since the rest of the table is the range handled
    // above.
    for (int i = 0; i < 0x40; ++i) {
        if (kUpperHalf[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string Win1251ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto u = static_cast<std::uint8_t>(b);
        if (u < 0x80) {
            out += b;
        } else {
            const char32_t c = kUpperHalf[u - 0x80];
            AppendUtf8(out, c == kNoCharacter ? kReplacement : c);
        }
    }
    return out;
}

std::string Utf8ToWin1251(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, pos);
        // Each byte that fails to decode gives its own question mark, so a text cut off after E2
        // 84 ends in two.
        out += c == kNoCharacter ? '?' : ToWin1251(c);
    }
    return out;
}

std::string DisplayText(const std::string& bytes) {
    // One ill-formed sequence is enough to have the whole text read as Windows-1251. Windows-1251
    // bytes that happen to form valid UTF-8, such as D0 96, are returned unchanged.
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (DecodeUtf8(bytes, pos) == kNoCharacter) return Win1251ToUtf8(bytes);
    }
    return bytes;
}
