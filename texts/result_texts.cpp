/*
 * Turns amounts, counts, progress and run totals into display strings. Digits are written with
 * std::to_chars into stack buffers and the fixed Korean wording is joined around them.
 * MakeResultTexts sits on top: it chooses between the single-sample and the statistical form and
 * hands each figure to the small formatters.
 */
#include "texts/result_texts.h"

#include "engine/statistics.h"

#include <charconv>
#include <limits>

namespace {

// Appends a signed 32-bit integer as "%d" prints it.
void AppendInt(std::string& text, std::int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

}  // namespace

std::string FormatGrouped(std::uint64_t value) {
    // A 64-bit value has at most 20 decimal digits, so the buffer cannot run short.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto count = static_cast<int>(end - digits);
    std::string text;
    text.reserve(static_cast<std::size_t>(count + count / 3));
    for (int p = 0; p < count; ++p) {
        // For 1234567 the count is 7, so commas go in at p = 1 and p = 4, where six and three
        // digits remain. The test for p > 0 keeps 123456 from starting with a comma.
        if (p > 0 && (count - p) % 3 == 0) text.push_back(',');
        text.push_back(digits[p]);
    }
    return text;
}

std::string AmountText(std::uint64_t mesos) {
    return FormatGrouped(mesos) + " 메소";
}

std::string CountText(std::int32_t count) {
    std::string text;
    AppendInt(text, count);
    return text + " 회";
}

std::string MeanCountText(double mean) {
    return FixedText(mean, 6) + " 회";
}

std::string FixedText(double value, int decimals) {
    // to_chars ignores the C locale, which a desktop application may have set to one with a decimal comma.
    char buffer[400];
    // The largest double has 309 digits before the point, so with a sign and a point the buffer
    // holds up to 89 decimals.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::uint64_t WholeMesos(double mesos) {
    // Written as a negation because comparisons with NaN are false: NaN leaves here too and never
    // reaches the cast, which would be undefined for it.
    if (!(mesos > 0.0)) return 0;
    // 2^64 is the first double past the largest amount.
    if (mesos >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(mesos);
}

std::string StarGaugeText(std::int32_t currentStar, std::int32_t starLimit) {
    std::string text;
    for (std::int32_t i = 0; i < starLimit; ++i) {
        text += i < currentStar ? "★" : "☆";
        // The break replaces the usual gap after the fifteenth star, and its two spaces indent the
        // second line.
        if (i == 14) {
            text += "\n  ";
        } else if ((i + 1) % 5 == 0) {
            text += "  ";
        }
    }
    return text;
}

std::string AttemptProgressText(std::int32_t attemptCount, std::int32_t sampleNumber) {
    std::string text = "강화 ";
    AppendInt(text, attemptCount);
    text += "회, 표본 ";
    AppendInt(text, sampleNumber);
    text += "번째";
    return text;
}

std::string SampleCompletedText(std::int32_t attemptCount, std::int32_t targetStar, std::int32_t sampleNumber) {
    std::string text = "강화 ";
    AppendInt(text, attemptCount);
    text += "회, ";
    AppendInt(text, targetStar);
    text += "성까지 강화완료, 표본 ";
    AppendInt(text, sampleNumber);
    text += "번째 완료";
    return text;
}

ResultTexts MakeResultTexts(const SampleTotals& totals, std::int32_t sampleCount) {
    if (sampleCount == 1) {
        // A signed total goes through the unsigned grouping as it is; it is never negative.
        return {AmountText(static_cast<std::uint64_t>(totals.mesos[0])), kZeroAmountText,
                CountText(totals.chanceTimes[0]), CountText(totals.failures[0]), CountText(totals.destructions[0])};
    }
    const std::uint64_t mean = MeanMeso(totals.mesos.data(), sampleCount);
    // The deviation is taken about the truncated mean from the line above, so that mean has to be
    // computed first.
    return {AmountText(mean), AmountText(MesoStdDev(totals.mesos.data(), mean, sampleCount)),
            MeanCountText(MeanCount(totals.chanceTimes.data(), sampleCount)),
            MeanCountText(MeanCount(totals.failures.data(), sampleCount)),
            MeanCountText(MeanCount(totals.destructions.data(), sampleCount))};
}
