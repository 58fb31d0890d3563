#pragma once

#include <string>
#include <vector>

namespace platform {

// What a screen reader reads of a control its dialog draws itself, which has no text of its own: a chart's name and
// a description of what it shows, or a table's name and its rows, each one line.
struct AccessibleContent {
    enum class Kind { Chart, Table };

    Kind kind = Kind::Chart;
    std::string name;
    std::string description;
    std::vector<std::string> rows;  // a table's rows after its header
};

}  // namespace platform
