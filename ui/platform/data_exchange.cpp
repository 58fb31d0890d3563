#include "ui/platform/data_exchange.h"

#include "numbers/number_text.h"
#include "ui/platform/dialog.h"

#include <string>
#include <utility>

namespace platform {
namespace {

using number_text::FormatDecimalNumber;
using number_text::FormatWholeNumber;
using number_text::FormatWholeNumber64;

std::string RangeMessage(const std::string& low, const std::string& high, const char* kind) {
    return low + "에서 " + high + " 사이의 " + kind + "를 입력하십시오.";
}

}  // namespace

void DataExchange::Text(int controlId, std::int32_t& value) {
    Finish();  // a too-large number before this field that no range check followed
    lastControl_ = controlId;
    if (!saving_) {
        dialog_.SetDlgItemText(controlId, FormatWholeNumber(value));
        return;
    }
    const std::string text = dialog_.GetDlgItemText(controlId);
    const std::optional<std::int32_t> parsed = number_text::ParseWholeNumber(text);
    if (!parsed) return NotAWholeNumber(text);
    value = *parsed;
}

void DataExchange::Text(int controlId, double& value) {
    Finish();  // a too-large number before this field that no range check followed
    lastControl_ = controlId;
    if (!saving_) {
        dialog_.SetDlgItemText(controlId, FormatDecimalNumber(value));
        return;
    }
    const std::optional<double> parsed = number_text::ParseDecimalNumber(dialog_.GetDlgItemText(controlId));
    if (!parsed) Fail("숫자를 입력하십시오.");
    value = *parsed;
}

void DataExchange::Text(int controlId, std::int64_t& value) {
    Finish();  // a too-large number before this field that no range check followed
    lastControl_ = controlId;
    if (!saving_) {
        dialog_.SetDlgItemText(controlId, FormatWholeNumber64(value));
        return;
    }
    const std::string text = dialog_.GetDlgItemText(controlId);
    const std::optional<std::int64_t> parsed = number_text::ParseWholeNumber64(text);
    if (!parsed) return NotAWholeNumber(text);
    value = *parsed;
}

void DataExchange::NotAWholeNumber(const std::string& text) {
    if (!number_text::IsWholeNumberText(text)) Fail("정수를 입력하십시오.");
    // A whole number too large for the member: its range check gives the message, and the member is left as it was.
    tooLarge_ = true;
}

void DataExchange::Finish() {
    if (saving_ && tooLarge_) Fail("정수를 입력하십시오.");
}

void DataExchange::MinMax(std::int64_t value, std::int64_t low, std::int64_t high) {
    if (!saving_ || (!std::exchange(tooLarge_, false) && value >= low && value <= high)) return;
    Fail(RangeMessage(FormatWholeNumber64(low), FormatWholeNumber64(high), "정수").c_str());
}

void DataExchange::MinMax(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (!saving_ || (!std::exchange(tooLarge_, false) && value >= low && value <= high)) return;
    Fail(RangeMessage(FormatWholeNumber(low), FormatWholeNumber(high), "정수").c_str());
}

void DataExchange::MinMax(double value, double low, double high) {
    if (!saving_ || (value >= low && value <= high)) return;
    Fail(RangeMessage(FormatDecimalNumber(low), FormatDecimalNumber(high), "숫자").c_str());
}

void DataExchange::Fail(const char* message) {
    dialog_.ShowMessageBox(message, MessageBoxIcon::Exclamation);
    dialog_.FocusAndSelect(lastControl_);
    throw Failure{};
}

}  // namespace platform
