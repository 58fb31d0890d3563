#pragma once

#include "texts/amount_axis.h"
#include "ui/platform/canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The frame every chart of mesos spent draws in: the amounts across on an AmountAxis, labelled under the plot, and
// the cumulative share up the right side with a grid every quarter. What a chart counts up its left side (the
// spread dialog's samples per bin) leaves room for its widest label there.
class AmountChart {
public:
    AmountChart(platform::Canvas& canvas, const AmountAxis& axis, std::string_view widestLeftLabel);

    // Whether the plot has room to be drawn at all.
    bool Fits() const { return plotWidth_ >= 10 && plotHeight_ >= 10; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Baseline() const { return top_ + plotHeight_; }
    int PlotWidth() const { return plotWidth_; }
    int PlotHeight() const { return plotHeight_; }

    int X(std::uint64_t amount) const;
    int YOfShare(double share) const;

    // The legend over the plot and the share grid; drawn before what the chart shows.
    void DrawLegendAndGrid(std::string_view legend);
    // The axes, the share labels (in the colour of the chart's own share) and the amount labels; drawn after, over
    // what the chart shows.
    void DrawAxes(platform::Color shareLabels);
    // A cumulative share as a line with one point per pixel across the plot.
    void DrawShareCurve(const std::function<double(std::uint64_t amount)>& shareWithin, platform::Color color,
                        int thickness);

private:
    platform::Canvas& canvas_;
    const AmountAxis& axis_;
    int line_ = 0;
    int left_ = 0;
    int top_ = 0;
    int plotWidth_ = 0;
    int plotHeight_ = 0;
};

// The colours the charts share.
inline constexpr platform::Color kChartBackground{255, 255, 255};
inline constexpr platform::Color kChartAxis{64, 64, 64};
inline constexpr platform::Color kChartText{0, 0, 0};
inline constexpr platform::Color kRunShareColor{200, 40, 40};
inline constexpr platform::Color kExactShareColor{20, 140, 60};
