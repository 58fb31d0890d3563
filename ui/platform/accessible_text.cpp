/*
 * Turns a dialog template into the words a screen reader gets, using only the positions, styles
 * and captions of the controls. AccessibleTexts goes through the template once, choosing a kind
 * for each control and storing any fixed name and label index; labels are found by geometry. Name
 * and Description later combine that stored choice with the text on show, so the template is not
 * needed again.
 */
#include "ui/platform/accessible_text.h"

#include <cstddef>

namespace platform {
namespace {

using res::ControlKind;
using res::ControlTemplate;

constexpr std::string_view kFilledStar = "★";
constexpr std::string_view kEmptyStar = "☆";

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

// Trailing blanks and line feeds are ignored, so a caption ending in ": " still counts as a label.
bool IsLabel(const ControlTemplate& control) {
    return control.kind == ControlKind::Static && !(control.styles & res::kOwnerDraw) &&
           TrimRight(control.caption).ends_with(':');
}

// A gauge shows nothing but stars, blanks and line feeds.
bool IsStarGauge(std::string_view caption) {
    // At least one empty star is required, so an empty caption or one of filled stars alone is not
    // a gauge. The template's caption decides, so a gauge that fills up later keeps its kind.
    if (caption.find(kEmptyStar) == std::string_view::npos) return false;
    for (std::size_t i = 0; i < caption.size();) {
        if (caption[i] == ' ' || caption[i] == '\n') {
            ++i;
        } else if (caption.substr(i).starts_with(kFilledStar)) {
            // A star takes several bytes in UTF-8, so the index moves on by the whole symbol.
            i += kFilledStar.size();
        } else if (caption.substr(i).starts_with(kEmptyStar)) {
            i += kEmptyStar.size();
        } else {
            return false;
        }
    }
    return true;
}

// The symbol must not be empty, or the search would never move on.
int CountOf(std::string_view text, std::string_view symbol) {
    int count = 0;
    for (std::size_t at = text.find(symbol); at != std::string_view::npos; at = text.find(symbol, at + symbol.size())) {
        ++count;
    }
    return count;
}

// Touching edges do not count as overlap: a control at y 10 with height 10 does not share a row
// with one at y 20.
bool SameRow(const ControlTemplate& a, const ControlTemplate& b) {
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

// The index of the label of a control: the nearest control left of it on its row, when that is a label.
int LabelOf(std::span<const ControlTemplate> controls, std::size_t index) {
    const ControlTemplate& control = controls[index];
    int nearest = -1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& other = controls[i];
        // A control may end exactly where this one starts, but one that reaches past that point is
        // not left of it.
        if (i == index || !SameRow(other, control) || other.x + other.width > control.x) continue;
        if (nearest < 0 || other.x + other.width > controls[static_cast<std::size_t>(nearest)].x +
                                                       controls[static_cast<std::size_t>(nearest)].width) {
            nearest = static_cast<int>(i);
        }
    }
    // The nearest neighbour of any kind decides: with a label, an edit and a second edit in a row,
    // the second edit finds the first and gets -1, not the label further left.
    return nearest >= 0 && IsLabel(controls[static_cast<std::size_t>(nearest)]) ? nearest : -1;
}

}  // namespace

std::string LabelName(std::string_view caption) {
    caption = TrimRight(caption);
    if (caption.ends_with(':')) caption.remove_suffix(1);
    // This second trim removes the blank that stood before the colon.
    return std::string(TrimRight(caption));
}

std::string AccessibleText::Name(std::string_view shownText) const {
    switch (kind_) {
        case Kind::Own:
            return {};
        case Kind::Fixed:
        case Kind::Labelled:
            return fixedName_;
        case Kind::Caption:
            return std::string(shownText);
        case Kind::StarGauge:
            // "★★★☆☆" gives "3성 / 5성": the second number counts filled and empty stars together.
            return std::to_string(CountOf(shownText, kFilledStar)) + "성 / " +
                   std::to_string(CountOf(shownText, kFilledStar) + CountOf(shownText, kEmptyStar)) + "성";
    }
    return {};
}

std::string AccessibleText::Description(std::string_view shownText) const {
    return kind_ == Kind::Labelled ? std::string(shownText) : std::string();
}

std::vector<AccessibleText> AccessibleTexts(const res::DialogTemplate& dialog) {
    const std::span<const ControlTemplate> controls = dialog.controls;
    // Sized up front so that indexes match the template; an entry not assigned below stays Own
    // with label -1.
    std::vector<AccessibleText> texts(controls.size());
    std::size_t groupStart = 0;  // the radio button that starts the current group
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& control = controls[i];
        // The first radio button of a group must carry kGroup: after another kind of control,
        // groupStart holds that control's index, and the label search would start there.
        if ((control.styles & res::kGroup) || control.kind != ControlKind::Radio) groupStart = i;
        using Kind = AccessibleText::Kind;
        switch (control.kind) {
            case ControlKind::Edit: {
                const int label = LabelOf(controls, i);
                if (label >= 0) {
                    texts[i] = {Kind::Fixed, LabelName(controls[static_cast<std::size_t>(label)].caption), label};
                }
                break;
            }
            case ControlKind::Radio: {
                // The group's label stands left of the group's first button.
                const int label = LabelOf(controls, groupStart);
                std::string name(control.caption);
                if (label >= 0) name = LabelName(controls[static_cast<std::size_t>(label)].caption) + ": " + name;
                texts[i] = {Kind::Fixed, std::move(name), label};
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton:
                texts[i] = {Kind::Caption, {}, -1};
                break;
            case ControlKind::Static: {
                if (control.styles & res::kOwnerDraw) {
                    // The dialog's own drawing: it shows what the dialog is about.
                    texts[i] = {Kind::Fixed, std::string(dialog.caption), -1};
                } else if (IsStarGauge(control.caption)) {
                    // Tested before the label search, so a gauge with a label beside it is still
                    // named by its stars.
                    texts[i] = {Kind::StarGauge, {}, -1};
                } else if (const int label = LabelOf(controls, i); label >= 0) {
                    texts[i] = {Kind::Labelled, LabelName(controls[static_cast<std::size_t>(label)].caption), label};
                }
                break;
            }
            case ControlKind::Icon:
            case ControlKind::Tab:  // the toolkit names each page by its name
                break;
        }
    }
    return texts;
}

}  // namespace platform
