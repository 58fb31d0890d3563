/*
 * Turns text into 32-bit and 64-bit whole numbers and doubles, and writes them back as text. The
 * readers trim blanks and split off one sign, check what is left, build the unsigned magnitude and
 * put the sign on last; a text they refuse gives an empty optional, not an exception or a clamped
 * value. Doubles go through from_chars and to_chars, which ignore the locale. Nothing is shared
 * between calls.
 */
#include "numbers/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace number_text {
namespace {

// A fixed set of six characters, so the current locale has no say and a negative char is simply
// not blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The result is a view into the caller's text and is valid only as long as that text; all blanks
// give an empty view.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits off an optional sign; from_chars takes a minus but not a plus.
std::string_view WithoutPlus(std::string_view text, bool& negative) {
    // Only one sign is taken: "+-5" leaves "-5", which the callers' digit checks refuse.
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return text;
}

// For a well-formed number that is not zero: whether its leading digit stands below the units place.
bool DecimalExponentIsNegative(std::string_view number) {
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = number.substr(exponentAt + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        // Capped after each digit, so an exponent of any length cannot overflow.
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    // Without a point find returns npos, and min puts the point after the last digit.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstNonZero = mantissa.find_first_not_of("0.");
    if (firstNonZero == std::string_view::npos) return true;  // zero
    // The units digit has place 0: in "250" the 2 has place 2, in ".05" the 5 has place -2.
    const long long place = firstNonZero < point ? static_cast<long long>(point - firstNonZero - 1)
                                                 : -static_cast<long long>(firstNonZero - point);
    return place + exponent < 0;
}

}  // namespace

// Has no size limit: "99999999999" is true here although ParseWholeNumber refuses it.
bool IsWholeNumberText(std::string_view text) {
    bool negative = false;
    const std::string_view digits = WithoutPlus(Trimmed(text), negative);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit);
}

// Looks at the first character after the blanks only; what follows is not checked.
bool HasMinusSign(std::string_view text) {
    const std::string_view trimmed = Trimmed(text);
    return !trimmed.empty() && trimmed.front() == '-';
}

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
    bool negative = false;
    const std::string_view digits = WithoutPlus(Trimmed(text), negative);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        // Tested at each digit, so the 64-bit sum stays small however long the text is.
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // 2147483648 passes the loop for the sake of the minus sign; without one it is refused here.
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int64_t> ParseWholeNumber64(std::string_view text) {
    bool negative = false;
    const std::string_view digits = WithoutPlus(Trimmed(text), negative);
    if (digits.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        // 2^63 is the largest magnitude a signed 64-bit number has (negative).
        if (magnitude > (9223372036854775808ULL - static_cast<std::uint64_t>(c - '0')) / 10) return std::nullopt;
        // After 922337203685477580 the guard lets an 8 through, making 2^63 exactly, and refuses a
        // 9.
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // 2^63 has no positive signed counterpart to negate, so it is answered directly.
    if (negative) return magnitude == 9223372036854775808ULL ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
    bool negative = false;
    const std::string_view number = WithoutPlus(Trimmed(text), negative);
    // Digits with at most one point and at least one digit, then an optional exponent: no hex, inf or nan.
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    while (i < number.size() && IsDigit(number[i])) ++i, ++mantissaDigits;
    if (i < number.size() && number[i] == '.') {
        ++i;
        while (i < number.size() && IsDigit(number[i])) ++i, ++mantissaDigits;
    }
    // Refuses an empty text, a lone "." and "e5", while "5." and ".5" pass.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < number.size() && IsDigit(number[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over, as in "1 2" or "0x10", refuses the whole text.
    if (i != number.size()) return std::nullopt;

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small rounds to zero, which is still a number; too large is not finite.
        if (!DecimalExponentIsNegative(number)) return std::nullopt;
        value = 0.0;
    } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    // The sign goes on last, so "-0" and a tiny negative number give negative zero.
    return negative ? -value : value;
}

std::string FormatWholeNumber(std::int32_t value) {
    return std::to_string(value);
}

std::string FormatWholeNumber64(std::int64_t value) {
    return std::to_string(value);
}

std::string FormatDecimalNumber(double value) {
    // Fifteen digits round the largest doubles up to 1.79769313486232e+308, past the largest finite one, and that
    // text would not read back: they keep the largest fifteen-digit text that does.
    constexpr double kLargestReadable = 1.79769313486231e308;
    // copysign keeps the sign of large negative values; infinities and NaN skip this.
    if (std::isfinite(value) && std::fabs(value) > kLargestReadable) value = std::copysign(kLargestReadable, value);
    char buffer[64];
    // The longest finite text, such as "-1.79769313486231e+308", has 22 characters, so the buffer
    // cannot run out.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

}  // namespace number_text
