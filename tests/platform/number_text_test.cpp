/*
 * Checks the reading and writing of numbers as text: 32-bit and 64-bit whole numbers, and decimal
 * numbers. Tables of texts pin down what the parsers accept, with an empty optional as the answer
 * to a refused text, and tables of values pin down what the formatters write. Two further tests
 * join the halves: written text must read back as the same number, and a process-wide locale with
 * a decimal comma must change neither direction.
 */
#include "numbers/number_text.h"
#include "tests/decimal_comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace std::literals;
using number_text::FormatDecimalNumber;
using number_text::FormatWholeNumber;
using number_text::ParseDecimalNumber;
using number_text::ParseWholeNumber;

// A refused text is an empty optional, which never compares equal to a parsed 0.
constexpr std::optional<std::int32_t> kNoWhole;
constexpr std::optional<double> kNoDecimal;

// Quotes a text for the failure trace, with bytes outside printable ASCII as hex, so that blanks,
// tabs and NULs can be told apart: a tab becomes \x09.
std::string Shown(std::string_view text) {
    std::string shown;
    // Unsigned, because a plain char may be negative for bytes from 0x80 up, and c >> 4 would then
    // index before kHex. Byte 0xd9 gives 13 and 9, written as "d9".
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xf];
        }
    }
    return '"' + shown + '"';
}

// Each text read both ways: as a whole number and as a decimal number.
// Amounts of mesos: the whole 64-bit range, with the same rules for blanks, signs and stray characters.
TEST(ParseNumber, WholeNumbersOf64Bits) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> value;
    };
    constexpr std::optional<std::int64_t> kNone;
    // Each limit is paired with its neighbour one step outside, which must be refused rather than
    // clamped. 18446744073709551616 is 2^64, which would wrap to 0 in unchecked 64-bit arithmetic.
    // Leading zeros do not count towards the range.
    const Case cases[] = {
        {"0", 0},
        {" 1500000000 ", 1500000000},
        {"+2147483648", 2147483648LL},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"00009223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", kNone},
        {"-9223372036854775809", kNone},
        {"18446744073709551616", kNone},
        {"99999999999999999999999", kNone},
        {"1,000", kNone},
        {"1e9", kNone},
        {"", kNone},
        {"-", kNone},
        {"12 34", kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(number_text::ParseWholeNumber64(c.text), c.value);
    }
    // The minimum has no positive counterpart in 64 bits, so it cannot be written by negating it
    // first.
    EXPECT_EQ(number_text::FormatWholeNumber64(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(ParseNumber, ReadsNumbersAndRefusesEverythingElse) {
    struct Case {
        std::string_view text;
        std::optional<std::int32_t> whole;
        std::optional<double> decimal;
    };
    // Too small and too large differ: 1e-400 reads as 0, while 1e400 is refused, as is 0.001e312,
    // which is 1e309 despite its small leading part. "12\0" needs the sv suffix, or the view would
    // end before the NUL and hold a valid "12". The no-break space is kept apart from "5" because
    // a hex escape takes in every hex digit that follows it.
    const Case cases[] = {
        // Accepted by both.
        {"0", 0, 0.0},
        {"  42 ", 42, 42.0},
        {"+7", 7, 7.0},
        {"-3", -3, -3.0},
        {"\t12\n", 12, 12.0},
        {"\r\v5\f", 5, 5.0},
        {" 10 ", 10, 10.0},
        {"2147483647", 2147483647, 2147483647.0},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), -2147483648.0},
        {"0000000002147483647", 2147483647, 2147483647.0},
        // Decimal only.
        {"2147483648", kNoWhole, 2147483648.0},
        {"-2147483649", kNoWhole, -2147483649.0},
        {"99999999999999999999", kNoWhole, 1e20},
        {"4.5", kNoWhole, 4.5},
        {".5", kNoWhole, 0.5},
        {"+.5", kNoWhole, 0.5},
        {"5.", kNoWhole, 5.0},
        {"-0.25", kNoWhole, -0.25},
        {"1e2", kNoWhole, 100.0},
        {"1E+2", kNoWhole, 100.0},
        {"2.5e-3", kNoWhole, 0.0025},
        {"1.e1", kNoWhole, 10.0},
        {"1e-400", kNoWhole, 0.0},
        {"-1e-400", kNoWhole, 0.0},
        {"1.7976931348623157e308", kNoWhole, std::numeric_limits<double>::max()},
        {"4.9406564584124654e-324", kNoWhole, std::numeric_limits<double>::denorm_min()},
        // Refused by both.
        {"", kNoWhole, kNoDecimal},
        {"  ", kNoWhole, kNoDecimal},
        {"+", kNoWhole, kNoDecimal},
        {"-", kNoWhole, kNoDecimal},
        {"--1", kNoWhole, kNoDecimal},
        {"+-1", kNoWhole, kNoDecimal},
        {"- 1", kNoWhole, kNoDecimal},
        {"1 2", kNoWhole, kNoDecimal},
        {"12a", kNoWhole, kNoDecimal},
        {"12\0"sv, kNoWhole, kNoDecimal},
        {"0x10", kNoWhole, kNoDecimal},
        {"1,000", kNoWhole, kNoDecimal},
        {"4,5", kNoWhole, kNoDecimal},
        {"\xd9\xa1\xd9\xa2", kNoWhole, kNoDecimal},          // Arabic-Indic digits
        {"\xef\xbc\x91\xef\xbc\x92", kNoWhole, kNoDecimal},  // full-width digits
        {"\xc2\xa0"
         "5",
         kNoWhole, kNoDecimal},  // no-break space
        {"inf", kNoWhole, kNoDecimal},
        {"-infinity", kNoWhole, kNoDecimal},
        {"nan", kNoWhole, kNoDecimal},
        {".", kNoWhole, kNoDecimal},
        {"1..2", kNoWhole, kNoDecimal},
        {"1.2.3", kNoWhole, kNoDecimal},
        {"e5", kNoWhole, kNoDecimal},
        {".e5", kNoWhole, kNoDecimal},
        {"1e", kNoWhole, kNoDecimal},
        {"1e+", kNoWhole, kNoDecimal},
        {"1e 5", kNoWhole, kNoDecimal},
        {"1e5.0", kNoWhole, kNoDecimal},
        {"1e400", kNoWhole, kNoDecimal},
        {"-1e400", kNoWhole, kNoDecimal},
        {"1.8e308", kNoWhole, kNoDecimal},
        {"0.001e312", kNoWhole, kNoDecimal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(ParseWholeNumber(c.text), c.whole);
        // The comparison is exact, but -0.0 equals 0.0, so the sign of the zero read from
        // "-1e-400" is not checked.
        EXPECT_EQ(ParseDecimalNumber(c.text), c.decimal);
    }
}

TEST(FormatNumber, WritesLikePrintf) {
    struct Case {
        double value;
        const char* text;
    };
    // The expected texts are those of printf's %.15g: fifteen significant digits, trailing zeros
    // dropped, and an exponent when it is below -4 or at least 15. So 0.0001 stays plain and 1e-5
    // does not, and 1e15 is the first power of ten written with an exponent.
    const Case cases[] = {
        {4.5, "4.5"},
        {10.0, "10"},
        {0.0, "0"},
        {0.1, "0.1"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.0001, "0.0001"},
        {1e-5, "1e-05"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {1234567890123456.0, "1.23456789012346e+15"},
        {6.02214076e23, "6.02214076e+23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDecimalNumber(c.value), c.text);
    }
    EXPECT_EQ(FormatWholeNumber(-5), "-5");
    EXPECT_EQ(FormatWholeNumber(0), "0");
    EXPECT_EQ(FormatWholeNumber(1234567), "1234567");
    EXPECT_EQ(FormatWholeNumber(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// What is written into a field reads back as the same number, to the fifteen digits written.
TEST(FormatNumber, ReadsBack) {
    // The extremes are the hard cases. The largest double, 1.7976931348623157e308, would round at
    // fifteen digits to 1.79769313486232e308, which is beyond the range, yet its text must read
    // back. The smallest normal one rounds to just below itself, into the subnormal numbers, and
    // must still be accepted.
    const double values[] = {
        4.5,
        -0.1,
        1.0 / 3.0,
        3.141592653589793,
        1e300,
        -2.5e-300,
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::nextafter(std::numeric_limits<double>::max(), 0.0),
    };
    for (double value : values) {
        const std::string text = FormatDecimalNumber(value);
        SCOPED_TRACE(text);
        const std::optional<double> read = ParseDecimalNumber(text);
        ASSERT_TRUE(read.has_value());
        // Rounding to fifteen digits moves a value by at most 5 parts in 10^15, within this bound.
        // For denorm_min the bound itself underflows to 0, so that value must come back exactly.
        EXPECT_LE(std::fabs(*read - value), 1e-14 * std::fabs(value));
        // Writing the number that was read gives the same text, so repeated reading and writing
        // does not drift.
        EXPECT_EQ(FormatDecimalNumber(*read), text);
    }
    for (std::int32_t value : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_EQ(ParseWholeNumber(FormatWholeNumber(value)), value);
    }
}

TEST(FormatNumber, IgnoresADecimalCommaLocale) {
    // The C++ global locale as well where the library has named ones (libstdc++ on glibc); the C locale alone
    // elsewhere (MinGW's libstdc++ knows only "C").
    std::optional<std::locale> previous;
    // An unknown locale name throws before global() is called, so previous stays empty and the C++
    // locale is untouched. That emptiness selects the fallback below.
    try {
        // Sets the C locale as well as the C++ one.
        previous = std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
    }
    std::optional<DecimalCommaLocale> comma;
    if (!previous) {
        comma.emplace();
        if (!comma->Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // Proves that the comma is in force; otherwise the checks below would pass without testing
    // anything.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(FormatDecimalNumber(4.5), "4.5");
    EXPECT_EQ(FormatDecimalNumber(1234567890123456.0), "1.23456789012346e+15");
    EXPECT_EQ(FormatWholeNumber(1234567), "1234567");
    EXPECT_EQ(ParseDecimalNumber("4.5"), 4.5);
    EXPECT_EQ(ParseDecimalNumber("4,5"), kNoDecimal);
    // A dot groups thousands in German, but "1.234" must not be read as 1234.
    EXPECT_EQ(ParseWholeNumber("1.234"), kNoWhole);
    // The locale belongs to the whole process and would carry over into later tests. The checks
    // above are EXPECTs, which do not return on failure, so this line is still reached.
    if (previous) std::locale::global(*previous);
}

}  // namespace
