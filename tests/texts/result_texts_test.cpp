/*
 * Pins the exact wording and number format of the result, progress and star gauge texts. Plain
 * counts stay whole numbers, while mean counts carry six decimals whatever the locale. The last
 * two tests feed raw totals through the whole formatting, once for a single sample and once for
 * several, because the two cases print their counts differently.
 */
#include "texts/result_texts.h"
#include "tests/decimal_comma_locale.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatGrouped, CommaBeforeEveryGroupOfThree) {
    struct Case {
        std::uint64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
        // A negative amount widened with its sign reads as its two's complement.
        {static_cast<std::uint64_t>(std::int64_t{-100}), "18,446,744,073,709,551,516"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatGrouped(c.value), c.text);
}

TEST(ResultTextForms, AmountsAndCounts) {
    EXPECT_EQ(AmountText(1234567), "1,234,567 메소");
    EXPECT_EQ(CountText(3), "3 회");
    EXPECT_EQ(CountText(0), kZeroCountText);
    EXPECT_EQ(MeanCountText(2.5), "2.500000 회");
    EXPECT_EQ(MeanCountText(1.0), "1.000000 회");
    EXPECT_EQ(MeanCountText(1.0 / 3.0), "0.333333 회");
    // Rounded to the nearest sixth decimal, not cut off, which would give 0.666666.
    EXPECT_EQ(MeanCountText(2.0 / 3.0), "0.666667 회");
}

TEST(ResultTextForms, MeanCountIgnoresADecimalCommaLocale) {
    const DecimalCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(MeanCountText(1.5), "1.500000 회");
}

TEST(StarGaugeText, GroupsAndLineBreak) {
    struct Case {
        int star, limit;
        const char* text;
        std::size_t characters;
    };
    // Each full group of five is followed by two spaces, with a line break before them after the
    // fifteenth star; an unfinished group gets neither. For 12 of 20 that makes 20 stars, 8 spaces
    // and one break: 29 characters. The star count is clamped to 0 up to the limit, and a limit of
    // zero or less gives an empty text.
    const Case cases[] = {
        {0, 25, "☆☆☆☆☆  ☆☆☆☆☆  ☆☆☆☆☆\n  ☆☆☆☆☆  ☆☆☆☆☆  ", 36},
        {12, 20, "★★★★★  ★★★★★  ★★☆☆☆\n  ☆☆☆☆☆  ", 29},
        {15, 15, "★★★★★  ★★★★★  ★★★★★\n  ", 22},
        {7, 10, "★★★★★  ★★☆☆☆  ", 14},
        {3, 8, "★★★☆☆  ☆☆☆", 10},
        {2, 3, "★★☆", 3},
        {40, 5, "★★★★★  ", 7},
        {-1, 5, "☆☆☆☆☆  ", 7},
        {0, 0, "", 0},
        {3, -2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.star << " of " << c.limit);
        const std::string text = StarGaugeText(c.star, c.limit);
        EXPECT_EQ(text, c.text);
        // Stars are three bytes in UTF-8 and one character each.
        std::size_t characters = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx; leaving them out counts each character
        // once, at its first byte.
        for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;
        EXPECT_EQ(characters, c.characters);
    }
}

TEST(ProgressTexts, AttemptAndCompletion) {
    EXPECT_EQ(AttemptProgressText(0, 1), "강화 0회, 표본 1번째");
    // These numbers are printed plainly, with their sign and without grouping commas.
    EXPECT_EQ(AttemptProgressText(-5, 2147483647), "강화 -5회, 표본 2147483647번째");
    EXPECT_EQ(SampleCompletedText(17, 12, 3), "강화 17회, 12성까지 강화완료, 표본 3번째 완료");
}

TEST(MakeResultTexts, OneSampleShowsItsOwnFigures) {
    // The lists are, in order, mesos, failures, destructions and chance times. One sample has no
    // spread, so its deviation is 0, and its counts appear without decimals.
    SampleTotals totals{{1234567}, {4}, {1}, {2}};
    const ResultTexts texts = MakeResultTexts(totals, 1);
    EXPECT_EQ(texts.mesoMean, "1,234,567 메소");
    EXPECT_EQ(texts.mesoStdDev, "0 메소");
    EXPECT_EQ(texts.chanceMean, "2 회");
    EXPECT_EQ(texts.failMean, "4 회");
    EXPECT_EQ(texts.destroyMean, "1 회");
}

TEST(MakeResultTexts, SeveralSamplesShowStatistics) {
    SampleTotals totals{{100, 200, 600}, {0, 0, 1}, {2, 2, 2}, {1, 2, 0}};
    const ResultTexts texts = MakeResultTexts(totals, 3);
    EXPECT_EQ(texts.mesoMean, "300 메소");
    // The deviations from 300 are -200, -100 and 300, whose squares add up to 140,000. Divided by
    // n - 1 = 2 that is 70,000, with a root of 264.57, cut to whole mesos. A divisor of 3 would
    // give 216.
    EXPECT_EQ(texts.mesoStdDev, "264 메소");
    EXPECT_EQ(texts.chanceMean, "1.000000 회");
    EXPECT_EQ(texts.failMean, "0.333333 회");
    EXPECT_EQ(texts.destroyMean, "2.000000 회");
}

}  // namespace
