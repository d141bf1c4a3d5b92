#include "platform/rtl/FormatSettings.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/AsciiText.h"

TFormatSettings FormatSettings = DefaultFormatSettings();

namespace {

// The C library's own names, for a locale that gives none.
constexpr const char* kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonths[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
constexpr const char* kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

constexpr nl_item kShortMonthItems[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                          ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
constexpr nl_item kLongMonthItems[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                         MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
constexpr nl_item kShortDayItems[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
constexpr nl_item kLongDayItems[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};

// The locale's texts come in its own character set; the program's texts
// are Windows-1251.
class LocaleText {
public:
    explicit LocaleText(locale_t locale) : locale_(locale) {
        const char* codeset = nl_langinfo_l(CODESET, locale);
        const std::string name = codeset ? codeset : "";
        isUtf8_ = name == "UTF-8" || name == "utf8";
        if (!isUtf8_ && !name.empty()) toUtf8_ = iconv_open("UTF-8", name.c_str());
    }
    ~LocaleText() {
        if (toUtf8_ != kNoConverter) iconv_close(toUtf8_);
    }
    LocaleText(const LocaleText&) = delete;
    LocaleText& operator=(const LocaleText&) = delete;

    std::string Item(nl_item item) const {
        const char* text = nl_langinfo_l(item, locale_);
        return text ? Utf8ToWin1251(ToUtf8(text)) : std::string();
    }

private:
    static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

    std::string ToUtf8(const std::string& text) const {
        if (isUtf8_ || toUtf8_ == kNoConverter) return text;
        iconv(toUtf8_, nullptr, nullptr, nullptr, nullptr);
        std::string in = text;
        std::string out(text.size() * 4 + 4, '\0');
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(toUtf8_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return text;
        out.resize(out.size() - outLeft);
        return out;
    }

    locale_t locale_;
    bool isUtf8_ = false;
    iconv_t toUtf8_ = kNoConverter;
};

template <std::size_t N>
void ReadNames(const LocaleText& text, const nl_item (&items)[N], std::array<std::string, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        std::string name = text.Item(items[i]);
        if (!name.empty()) names[i] = std::move(name);
    }
}

TFormatSettings ReadFrom(locale_t locale) {
    TFormatSettings settings = DefaultFormatSettings();
    const LocaleText text(locale);

    // Of a separator only the first character counts.
    const std::string radix = text.Item(RADIXCHAR);
    if (!radix.empty()) settings.DecimalSeparator = radix[0];

    const std::string dFmt = text.Item(D_FMT);
    if (!dFmt.empty()) {
        ShortDatePatternFromStrftime(dFmt, settings.ShortDateFormat, settings.DateSeparator);
        if (settings.ShortDateFormat.empty()) settings.ShortDateFormat = DefaultFormatSettings().ShortDateFormat;
    }

    ReadNames(text, kShortMonthItems, settings.ShortMonthNames);
    ReadNames(text, kLongMonthItems, settings.LongMonthNames);
    ReadNames(text, kShortDayItems, settings.ShortDayNames);
    ReadNames(text, kLongDayItems, settings.LongDayNames);
    return settings;
}

// The translation of a C library date format into a short date pattern, in
// its phases: the composites written out, the format read into pieces, the
// date separator found among them, the pieces written as the pattern.

// A pattern element ("dd", "MMM") or the literal characters between two.
// Pieces alternate: literals never stand side by side, and an empty one
// parts two elements of one letter.
struct Piece {
    bool element;
    std::string text;  // the pattern element, or the literal characters
};

// The composite conversions stand for their parts, so that their
// separators count like any other.
std::string WithCompositesWrittenOut(const std::string& dFmt) {
    std::string format;
    for (std::size_t i = 0; i < dFmt.size(); ++i) {
        if (dFmt[i] == '%' && i + 1 < dFmt.size() && (dFmt[i + 1] == 'D' || dFmt[i + 1] == 'F')) {
            format += dFmt[i + 1] == 'D' ? "%m/%d/%y" : "%Y-%m-%d";
            ++i;
        } else {
            format += dFmt[i];
        }
    }
    return format;
}

// The pattern element of a conversion, nullptr for one that writes none.
const char* ElementFor(char conversion, bool unpadded) {
    switch (conversion) {
        case 'd': return unpadded ? "d" : "dd";
        case 'e': return "d";
        case 'm': return unpadded ? "M" : "MM";
        case 'y': return "yy";
        case 'Y': return "yyyy";
        case 'b':
        case 'h': return "MMM";
        case 'B': return "MMMM";
        case 'a': return "ddd";
        case 'A': return "dddd";
        default: return nullptr;
    }
}

// The character a conversion writes as it stands, if it is one of those.
std::optional<char> LiteralFor(char conversion) {
    switch (conversion) {
        case '%': return '%';
        case 'n': return '\n';
        case 't': return '\t';
        default: return std::nullopt;
    }
}

std::vector<Piece> ReadPieces(const std::string& format) {
    std::vector<Piece> pieces;
    const auto literal = [&](char c) {
        if (pieces.empty() || pieces.back().element) pieces.push_back({false, {}});
        pieces.back().text += c;
    };
    const auto element = [&](const char* text) {
        // Two elements of one letter side by side would read as one run.
        if (!pieces.empty() && pieces.back().element && LowerAscii(pieces.back().text.back()) == LowerAscii(text[0]))
            pieces.push_back({false, {}});
        pieces.push_back({true, text});
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            literal(format[i]);
            continue;
        }
        std::size_t j = i + 1;
        // GNU flags and widths, and the E and O modifiers: the flag "-"
        // (no padding) is the only one the pattern language can follow.
        bool unpadded = false;
        while (j < format.size() && std::strchr("-_0^#", format[j])) unpadded |= format[j++] == '-';
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
        while (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
        if (j == format.size()) break;  // cut off at the end: nothing to write
        i = j;
        if (const char* text = ElementFor(format[j], unpadded)) {
            element(text);
        } else if (const std::optional<char> c = LiteralFor(format[j])) {
            literal(*c);
        }
        // Any other conversion has no equivalent in the pattern language: left out.
    }
    return pieces;
}

// The first character between two elements that is not a letter; "/"
// where there is none.
char DateSeparatorOf(const std::vector<Piece>& pieces) {
    for (std::size_t k = 1; k + 1 < pieces.size(); ++k) {
        if (pieces[k].element || !pieces[k - 1].element) continue;
        for (const char c : pieces[k].text)
            if (!IsAsciiLetter(c)) return c;
    }
    return '/';
}

// Appends characters that strftime writes as they stand, so that the
// pattern writes them the same way: letters, quotes and a "/" that is not
// the date separator would otherwise be read as pattern elements.
void AppendLiteral(std::string& pattern, const std::string& literal, char separator) {
    std::string quoted;  // pending characters inside "..."
    const auto closeQuoted = [&] {
        if (!quoted.empty()) pattern += '"' + quoted + '"';
        quoted.clear();
    };
    for (const char c : literal) {
        if (c == '"') {
            closeQuoted();
            pattern += "'\"'";
        } else if (IsAsciiLetter(c) || c == '\'' || (c == '/' && separator != '/')) {
            quoted += c;
        } else {
            closeQuoted();
            pattern += c;
        }
    }
    closeQuoted();
}

std::string PatternOf(const std::vector<Piece>& pieces, char separator) {
    std::string pattern;
    for (const Piece& piece : pieces) {
        if (piece.element) {
            pattern += piece.text;
        } else if (piece.text.empty()) {
            pattern += "''";
        } else {
            AppendLiteral(pattern, piece.text, separator);
        }
    }
    return pattern;
}

}  // namespace

TFormatSettings DefaultFormatSettings() {
    TFormatSettings settings;
    for (int i = 0; i < 12; ++i) {
        settings.ShortMonthNames[i] = kShortMonths[i];
        settings.LongMonthNames[i] = kLongMonths[i];
    }
    for (int i = 0; i < 7; ++i) {
        settings.ShortDayNames[i] = kShortDays[i];
        settings.LongDayNames[i] = kLongDays[i];
    }
    return settings;
}

void GetFormatSettings() {
    // A copy of the current locale: nl_langinfo_l is not defined for
    // LC_GLOBAL_LOCALE itself.
    const locale_t current = duplocale(uselocale(static_cast<locale_t>(0)));
    if (current == static_cast<locale_t>(0)) {
        FormatSettings = DefaultFormatSettings();
        return;
    }
    FormatSettings = ReadFrom(current);
    freelocale(current);
}

TFormatSettings ReadFormatSettings(const char* localeName) {
    if (!localeName) return DefaultFormatSettings();
    const locale_t locale = newlocale(LC_ALL_MASK, localeName, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return DefaultFormatSettings();
    TFormatSettings settings = ReadFrom(locale);
    freelocale(locale);
    return settings;
}

void ShortDatePatternFromStrftime(const std::string& dFmt, std::string& pattern, char& separator) {
    const std::vector<Piece> pieces = ReadPieces(WithCompositesWrittenOut(dFmt));
    separator = DateSeparatorOf(pieces);
    pattern = PatternOf(pieces, separator);
}
