/*
 * Walks the item list of an information answer from the front, stepping from one length to the
 * next, until it meets the wanted item or a reason to stop. Each length is checked against the
 * bytes left before a value is read.
 */
#include "platform/fib/InfoAnswer.h"

#include <ibase.h>

#include <cstddef>

namespace fib {

namespace {

// Going through unsigned char keeps a byte of 0x80 or more from becoming negative and flooding the
// upper bits when bytes are combined.
unsigned Byte(std::string_view bytes, std::size_t at) noexcept { return static_cast<unsigned char>(bytes[at]); }

}  // namespace

std::optional<std::int64_t> InfoItemValue(std::string_view answer, char item) noexcept {
    std::size_t at = 0;
    while (at < answer.size()) {
        const char code = answer[at];
        if (code == isc_info_end || code == isc_info_truncated || code == isc_info_error) break;
        if (at + 3 > answer.size()) break;
        const std::size_t length = Byte(answer, at + 1) | Byte(answer, at + 2) << 8;
        const std::size_t value = at + 3;
        // Subtracting cannot wrap, since the check above leaves `value` at most the answer's size.
        if (length > answer.size() - value) break;
        if (code == item) {
            if (length < 1 || length > 8) return std::nullopt;
            // The last byte carries the sign, as isc_portable_integer reads it.
            std::uint64_t bits = 0;
            for (std::size_t i = 0; i < length; ++i) bits |= std::uint64_t{Byte(answer, value + i)} << (8 * i);
            // Extends the sign of a short value: FE FF gives 0xFFFE, its top bit is set, so ones
            // fill bits 16 and up and the result is -2. Eight bytes need no filling, and a shift
            // by 64 would be undefined.
            if (length < 8 && (Byte(answer, value + length - 1) & 0x80)) bits |= ~std::uint64_t{0} << (8 * length);
            return static_cast<std::int64_t>(bits);
        }
        at = value + length;
    }
    return std::nullopt;
}

}  // namespace fib
