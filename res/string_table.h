#pragma once

#include <string_view>

namespace res {

// The string resource of this number, or the empty text when there is none.
std::string_view LoadResourceString(int id);

}  // namespace res
