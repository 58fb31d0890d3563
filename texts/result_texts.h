#pragma once

#include "engine/settings.h"

#include <cstdint>
#include <string>

// The texts the window shows for amounts, counts, progress and the star gauge. Plain UTF-8 and free of any widget
// code, so the command-line runner prints exactly what the window shows.

inline constexpr const char* kZeroAmountText = "0 메소";
inline constexpr const char* kZeroCountText = "0 회";
inline constexpr const char* kIdleProgressText = "강화 0회, 표본 0번째";
inline constexpr const char* kRunCompletedNotice = "입력한 조건의 강화를 완료하였습니다.";

// Decimal digits with a comma before every group of three counted from the right.
std::string FormatGrouped(std::uint64_t value);

// "1,234,567 메소"
std::string AmountText(std::uint64_t mesos);
// "3 회"
std::string CountText(std::int32_t count);
// "2.500000 회": six decimals, a point whatever the locale.
std::string MeanCountText(double mean);

// `value` in fixed-point notation with `decimals` decimals and a point, whatever the C locale.
std::string FixedText(double value, int decimals);
// A mean or other fractional amount of mesos as the window shows it: whole mesos, truncated toward zero; 0 for a
// negative amount or one that is not a number, the largest amount for one past it.
std::uint64_t WholeMesos(double mesos);

// Filled and empty stars in groups of five, with a line break after the fifteenth.
std::string StarGaugeText(std::int32_t currentStar, std::int32_t starLimit);

// "강화 %d회, 표본 %d번째"
std::string AttemptProgressText(std::int32_t attemptCount, std::int32_t sampleNumber);
// "강화 %d회, %d성까지 강화완료, 표본 %d번째 완료"
std::string SampleCompletedText(std::int32_t attemptCount, std::int32_t targetStar, std::int32_t sampleNumber);

// The five result texts after a run: a single sample's own figures (and the zero amount as deviation), or the
// statistics over all samples.
struct ResultTexts {
    std::string mesoMean;
    std::string mesoStdDev;
    std::string chanceMean;
    std::string failMean;
    std::string destroyMean;
};
ResultTexts MakeResultTexts(const SampleTotals& totals, std::int32_t sampleCount);
