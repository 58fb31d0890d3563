// Feeds arbitrary text to the edit-field number readers and checks them against a grammar written out here:
// they accept exactly the numbers, read the right value, and what they write reads back.
#include "numbers/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Violation() {
    __builtin_trap();
}

void Require(bool condition) {
    if (!condition) Violation();
}

// Space, and tab, line feed, vertical tab, form feed and carriage return, which stand together in ASCII.
bool Blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view StripBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && Blank(text[first])) ++first;
    while (last > first && Blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string_view StripSign(std::string_view text, bool& negative) {
    negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    return text;
}

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (!Digit(c)) return false;
    }
    return true;
}

// The whole number the text stands for, if it is one and fits in 32 bits.
std::optional<std::int64_t> ReferenceWhole(std::string_view text) {
    bool negative = false;
    std::string_view digits = StripSign(StripBlanks(text), negative);
    if (digits.empty() || !AllDigits(digits)) return std::nullopt;
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    // Compare as text first, so no arithmetic ever sees more than ten digits.
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : digits) magnitude = magnitude * 10 + (c - '0');
    return negative ? -magnitude : magnitude;
}

// The same for 64 bits, as amounts of mesos are read.
std::optional<std::int64_t> ReferenceWhole64(std::string_view text) {
    bool negative = false;
    std::string_view digits = StripSign(StripBlanks(text), negative);
    if (digits.empty() || !AllDigits(digits)) return std::nullopt;
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    const std::string_view limit = negative ? "9223372036854775808" : "9223372036854775807";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : digits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Two's complement: the negation of 2^63 is the smallest value itself.
    return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

// Whether the text is a decimal number: [sign] digits [. digits] [e [sign] digits], one mantissa digit at least.
bool DecimalGrammar(std::string_view text) {
    bool negative = false;
    std::string_view rest = StripSign(StripBlanks(text), negative);
    const std::size_t exponentAt = rest.find_first_of("eE");
    const std::string_view mantissa = rest.substr(0, exponentAt);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    if (!AllDigits(whole) || !AllDigits(fraction) || whole.size() + fraction.size() == 0) return false;
    if (exponentAt == std::string_view::npos) return true;
    bool negativeExponent = false;
    const std::string_view exponent = StripSign(rest.substr(exponentAt + 1), negativeExponent);
    return !exponent.empty() && AllDigits(exponent);
}

void CheckWhole(std::string_view text) {
    const std::optional<std::int32_t> read = number_text::ParseWholeNumber(text);
    const std::optional<std::int64_t> expected = ReferenceWhole(text);
    Require(read.has_value() == expected.has_value());
    if (!read) return;
    Require(*read == *expected);
    Require(number_text::ParseWholeNumber(number_text::FormatWholeNumber(*read)) == read);
}

void CheckWhole64(std::string_view text) {
    const std::optional<std::int64_t> read = number_text::ParseWholeNumber64(text);
    Require(read == ReferenceWhole64(text));
    if (read) Require(number_text::ParseWholeNumber64(number_text::FormatWholeNumber64(*read)) == read);
}

// What is written for a finite value reads back as a finite value within the fifteen digits written; away from
// the subnormals, where fewer digits carry, it also writes the same text again.
void CheckWritten(double value) {
    const std::string text = number_text::FormatDecimalNumber(value);
    const std::optional<double> read = number_text::ParseDecimalNumber(text);
    Require(read.has_value() && std::isfinite(*read));
    Require(std::fabs(*read - value) <= 1e-14 * std::fabs(value));
    if (std::fpclassify(value) == FP_NORMAL) Require(number_text::FormatDecimalNumber(*read) == text);
}

void CheckDecimal(std::string_view text) {
    const std::optional<double> read = number_text::ParseDecimalNumber(text);
    if (!DecimalGrammar(text)) {
        Require(!read.has_value());
        return;
    }
    // The grammar is a subset of what strtod reads, and the fuzzer runs in the C locale, so strtod gives the
    // correctly rounded value, or HUGE_VAL where it overflows.
    const std::string copy(StripBlanks(text));
    const double expected = std::strtod(copy.c_str(), nullptr);
    const bool overflows = std::isinf(expected);
    Require(read.has_value() == !overflows);
    if (!read) return;
    Require(*read == expected);
    CheckWritten(*read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CheckWhole(text);
        CheckWhole64(text);
        CheckDecimal(text);
        // The same bytes as a double, to reach values that short texts never name, such as the largest ones.
        if (size >= sizeof(double)) {
            double value = 0.0;
            std::memcpy(&value, data, sizeof value);
            if (std::isfinite(value)) CheckWritten(value);
        }
    } catch (...) {
        Violation();
    }
    return 0;
}
