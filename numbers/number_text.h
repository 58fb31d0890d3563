#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How numbers are read and written as text: the window's fields (its data exchange) and the runner's options take
// them alike, so one text means one value everywhere. Blanks around the number and a sign are allowed; anything
// else that is not a whole 32-bit number, or a finite decimal number, is refused. Independent of the C locale.
namespace number_text {

std::optional<std::int32_t> ParseWholeNumber(std::string_view text);
// The same for 64-bit whole numbers, as amounts of mesos need.
std::optional<std::int64_t> ParseWholeNumber64(std::string_view text);
std::optional<double> ParseDecimalNumber(std::string_view text);
// Whether the text is a whole number as ParseWholeNumber reads one, of any size: one that those refuse is too large
// for its type, and is still a whole number.
bool IsWholeNumberText(std::string_view text);
// Whether the number is written with a minus sign ("-0" among them).
bool HasMinusSign(std::string_view text);

// Plain decimal, as "%d" writes it.
std::string FormatWholeNumber(std::int32_t value);
std::string FormatWholeNumber64(std::int64_t value);
// The shortest general form with up to 15 significant digits, as "%.15g" writes it with a point: 4.5, 10, 1e-05.
std::string FormatDecimalNumber(double value);

}  // namespace number_text
