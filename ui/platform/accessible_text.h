#pragma once

// What a screen reader reads for each control of a dialog, worked out from the dialog's template alone, so that
// every dialog, also a new one, is named the same way and nothing visible changes. A label is a static whose caption
// ends in a colon; it names the control right of it on the same row: an edit, the radio buttons of a group (with
// each button's caption after it), or a static that shows a value (whose shown text is then its description).
#include "res/dialog_template.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AccessibleText {
public:
    enum class Kind {
        Own,        // the toolkit's own name: the shown text
        Fixed,      // an edit or a radio button: named once, from its label (and group)
        Caption,    // a push button: named by what it shows
        Labelled,   // a static that shows a value: named by its label, its text is the description
        StarGauge,  // a static of star symbols: named by the stars filled out of all
    };

    AccessibleText() = default;
    AccessibleText(Kind kind, std::string fixedName, int labelIndex)
        : kind_(kind), fixedName_(std::move(fixedName)), labelIndex_(labelIndex) {}

    Kind kind() const { return kind_; }
    // The name while the control shows this text; empty leaves the toolkit's own name.
    std::string Name(std::string_view shownText) const;
    // The description while the control shows this text; empty for none.
    std::string Description(std::string_view shownText) const;
    // True when the name or the description follow the shown text.
    bool FollowsText() const { return kind_ == Kind::Caption || kind_ == Kind::Labelled || kind_ == Kind::StarGauge; }
    // Template index of the static that labels this control, or -1.
    int LabelIndex() const { return labelIndex_; }

private:
    Kind kind_ = Kind::Own;
    std::string fixedName_;
    int labelIndex_ = -1;
};

// One entry per control of the template, in template order.
std::vector<AccessibleText> AccessibleTexts(const res::DialogTemplate& dialog);

// "2. 표본 개수 :" -> "2. 표본 개수": a label's caption without its colon and the blanks around it.
std::string LabelName(std::string_view caption);

}  // namespace platform
