#include "texts/amount_axis.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr std::uint64_t kLargestAmount = std::numeric_limits<std::uint64_t>::max();

// Whether the amount, without its trailing zeros, is one of the leading digits given.
bool LeadsWith(std::uint64_t value, std::initializer_list<std::uint64_t> leading) {
    if (value == 0) return false;
    while (value % 10 == 0) value /= 10;
    return std::find(leading.begin(), leading.end(), value) != leading.end();
}

// Round amounts from 1 up past the largest 64-bit signed amount, with the given leading figures per power of ten
// (in tenths: 15 stands for 1.5).
std::vector<std::uint64_t> RoundAmounts(std::initializer_list<std::uint64_t> tenths) {
    std::vector<std::uint64_t> amounts;
    for (std::uint64_t power = 1;; power *= 10) {
        for (const std::uint64_t t : tenths) {
            if (power == 1) {
                if (t % 10 == 0) amounts.push_back(t / 10);
                continue;
            }
            if (t > kLargestAmount / (power / 10)) return amounts;
            amounts.push_back(t * (power / 10));
        }
        if (power > kLargestAmount / 10) return amounts;
    }
}

std::vector<std::uint64_t> LinearEdges(std::uint64_t low, std::uint64_t high) {
    // The smallest step of 1, 2 or 5 times a power of ten that covers the range in at most twenty bins.
    const std::uint64_t wanted = std::max<std::uint64_t>(1, (high - low + 19) / 20);
    std::uint64_t step = 1;
    for (std::uint64_t power = 1; step < wanted; power *= 10) {
        for (const std::uint64_t m : {1, 2, 5}) {
            step = m * power;
            if (step >= wanted) break;
        }
    }
    std::vector<std::uint64_t> edges;
    const std::uint64_t last = (high / step + 1) * step;  // above the largest amount; below 2^64 for any int64
    for (std::uint64_t edge = low / step * step; edge <= last; edge += step) edges.push_back(edge);
    return edges;
}

std::vector<std::uint64_t> LogEdges(std::uint64_t low, std::uint64_t high) {
    std::vector<std::uint64_t> edges;
    // The finest set of round amounts that keeps the bins to about thirty.
    for (const auto& tenths :
         {std::initializer_list<std::uint64_t>{10, 12, 15, 20, 25, 30, 40, 50, 60, 80},
          std::initializer_list<std::uint64_t>{10, 20, 30, 50}, std::initializer_list<std::uint64_t>{10, 30},
          std::initializer_list<std::uint64_t>{10}}) {
        const std::vector<std::uint64_t> amounts = RoundAmounts(tenths);
        const auto first = std::prev(std::upper_bound(amounts.begin(), amounts.end(), low));
        const auto last = std::upper_bound(amounts.begin(), amounts.end(), high);
        edges.assign(first, last + 1);
        if (edges.size() <= 31) break;
    }
    return edges;
}

}  // namespace

AmountAxis MakeAmountAxis(std::uint64_t smallest, std::uint64_t largest) {
    AmountAxis axis;
    axis.logarithmic = smallest > 0 && largest / 20 >= smallest;
    // A range narrower than a tenth of its amounts (a certain goal's one amount above all) would run the axis across
    // a few mesos with its labels alike (they keep three or four figures): it is widened evenly to that tenth, so that
    // the amounts stand in the middle of an axis that reads.
    if (const std::uint64_t least = largest / 10; largest - smallest < least) {
        const std::uint64_t pad = (least - (largest - smallest) + 1) / 2;
        smallest = smallest > pad ? smallest - pad : 0;
        largest += pad;
    }
    axis.edges = axis.logarithmic ? LogEdges(smallest, largest) : LinearEdges(smallest, largest);
    if (axis.logarithmic) {
        for (const std::uint64_t edge : axis.edges) {
            if (LeadsWith(edge, {1})) axis.ticks.push_back(edge);
        }
        if (axis.ticks.size() < 3) {
            axis.ticks.clear();
            for (const std::uint64_t edge : axis.edges) {
                if (LeadsWith(edge, {1, 2, 5})) axis.ticks.push_back(edge);
            }
        }
    } else {
        const std::size_t every = (axis.edges.size() + 5) / 6;
        for (std::size_t i = 0; i < axis.edges.size(); i += every) axis.ticks.push_back(axis.edges[i]);
    }
    return axis;
}

double AxisPosition(const AmountAxis& axis, std::uint64_t amount) {
    const auto low = static_cast<double>(axis.edges.front());
    const auto high = static_cast<double>(axis.edges.back());
    const auto value = static_cast<double>(amount);
    if (axis.logarithmic) return value > 0.0 ? std::log(value / low) / std::log(high / low) : -1.0;
    return (value - low) / (high - low);
}

std::uint64_t AxisAmount(const AmountAxis& axis, double position) {
    const auto low = static_cast<double>(axis.edges.front());
    const auto high = static_cast<double>(axis.edges.back());
    const double p = std::clamp(position, 0.0, 1.0);
    const double value = axis.logarithmic ? low * std::pow(high / low, p) : low + p * (high - low);
    // 2^64 is the first double past the largest amount.
    const std::uint64_t amount = value >= 18446744073709551616.0 ? kLargestAmount : static_cast<std::uint64_t>(value);
    return std::clamp(amount, axis.edges.front(), axis.edges.back());
}
