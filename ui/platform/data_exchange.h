#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Dialog;

// Copies members to edit fields or back. In the saving direction each field is parsed and then range-checked; the
// first failure shows its message, puts the focus into that field, selects its text and stops the exchange.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}

    bool Saving() const { return saving_; }

    // A whole number or a decimal number in an edit field. Saving leaves the member as it was when the text is not
    // a number; a whole number too large for the member also leaves it, and its range check (MinMax, which follows)
    // gives the range's message.
    void Text(int controlId, std::int32_t& value);
    void Text(int controlId, double& value);
    void Text(int controlId, std::int64_t& value);

    // Range checks of the value just exchanged, bounds included; they only act while saving.
    void MinMax(std::int32_t value, std::int32_t low, std::int32_t high);
    void MinMax(double value, double low, double high);
    void MinMax(std::int64_t value, std::int64_t low, std::int64_t high);
    // The same between the bounds of a range that names them low and high, as the settings' ranges do.
    template <typename T, typename Range>
    void MinMax(T value, const Range& range) {
        MinMax(value, range.low, range.high);
    }

    // Reports a whole number too large for its member that no range check followed.
    void Finish();

    // Thrown to stop the exchange after a failure has been reported.
    struct Failure {};

private:
    [[noreturn]] void Fail(const char* message);
    void NotAWholeNumber(const std::string& text);

    Dialog& dialog_;
    bool saving_;
    int lastControl_ = 0;
    bool tooLarge_ = false;  // the last whole number was too large for its member
};

}  // namespace platform
