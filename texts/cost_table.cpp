/*
 * Writes the cost table as text, one row per star up to StarLimit. A normal item shows the base
 * cost and then the charge under the entered settings, while the other kind shows the base cost
 * alone.
 */
#include "texts/cost_table.h"

#include "engine/rules.h"
#include "texts/result_texts.h"

#include <cstdio>

namespace {

std::string HeaderLine(const SimSettings& settings) {
    const bool normal = settings.itemKind == ItemKind::Normal;
    std::string header = "< 아이템 " + std::to_string(settings.itemLevel) + "제 강화 비용";
    // The kind's word goes right after the opening "<".
    header.insert(1, normal ? "일반" : "슈페리얼");
    header += normal ? " (기본 -> 입력조건)>\n" : ">\n";
    return header;
}

// Stars count from 0 but the label names the star being tried for: 0 gives " 1" and 9 gives "10",
// padded to line up.
std::string RowLabel(int star) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d", star + 1);
    return std::string(label) + "성 강화시도 비용 : ";
}

}  // namespace

std::string CostTableText(const SimSettings& settings) {
    const bool normal = settings.itemKind == ItemKind::Normal;
    const std::int32_t rows = StarLimit(settings.itemLevel, settings.itemKind);
    std::string text = HeaderLine(settings);
    for (std::int32_t star = 0; star < rows; ++star) {
        const std::int32_t base = AttemptCost(star, settings.itemLevel, settings.itemKind);
        // A cost is widened with its sign, as every amount is.
        text += RowLabel(star) + AmountText(static_cast<std::uint64_t>(static_cast<std::int64_t>(base)));
        if (!normal) {
            text += "\n";
            continue;
        }
        // With the event on, this holds at stars 0, 5, 10 and 15.
        const bool guaranteed = settings.event100 && star < 20 && star % 5 == 0;
        const std::int32_t charge = AttemptCharge(star, guaranteed, settings);
        text += " -> " + AmountText(static_cast<std::uint64_t>(static_cast<std::int64_t>(charge))) + "\n";
        // Blank lines follow the rows labelled 11 and 16.
        if (star == 10 || star == 15) text += "\n";
    }
    return text;
}
