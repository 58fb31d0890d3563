/*
 * Finds a text by linear search; the returned view points at a string literal, so it stays valid
 * for the whole run.
 */
#include "res/string_table.h"

#include "res/resource.h"

#include <array>
#include <utility>

namespace res {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 2> kStrings = {{
    {IDS_ABOUTBOX, "멜보라 시뮬 정보(&A)..."},
    {IDS_APP_TITLE, "멜보라 시뮬"},
}};

}  // namespace

std::string_view LoadResourceString(int id) {
    for (const auto& [number, text] : kStrings) {
        if (number == id) return text;
    }
    return {};
}

}  // namespace res
