/*
 * Lays out and draws the frame of a cost chart, and cumulative curves inside it. The constructor
 * measures the labels and fixes the margins once; X and YOfShare then turn amounts and shares into
 * pixels for the drawing methods. The canvas and the axis are held by reference, so both must
 * outlive the chart.
 */
#include "ui/amount_chart.h"

#include "texts/spread.h"

#include <algorithm>
#include <cmath>

using platform::Color;
using platform::TextAlign;

namespace {

constexpr Color kGrid{225, 225, 225};

}  // namespace

AmountChart::AmountChart(platform::Canvas& canvas, const AmountAxis& axis, std::string_view widestLeftLabel)
    : canvas_(canvas), axis_(axis), line_(canvas.TextHeight()) {
    left_ = std::max(canvas.TextWidth(widestLeftLabel), canvas.TextWidth("0")) + 10;
    const int right = canvas.TextWidth("100%") + 10;
    top_ = line_ + 8;
    const int bottom = line_ + 8;
    // On a small canvas these sizes can drop below zero, which is what Fits tests for.
    plotWidth_ = canvas.Width() - left_ - right;
    plotHeight_ = canvas.Height() - top_ - bottom;
}

int AmountChart::X(std::uint64_t amount) const {
    return left_ + static_cast<int>(std::lround(AxisPosition(axis_, amount) * plotWidth_));
}

int AmountChart::YOfShare(double share) const {
    // Pixels count downward, so a larger share is subtracted further: with the baseline at 210 and
    // a height of 200, a share of 0.25 lands at 160.
    return Baseline() - static_cast<int>(std::lround(share * plotHeight_));
}

void AmountChart::DrawLegendAndGrid(std::string_view legend) {
    canvas_.DrawString(left_, 4, legend, kChartText, TextAlign::Left);
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const int y = YOfShare(quarter / 4.0);
        canvas_.DrawLine(left_, y, left_ + plotWidth_, y, kGrid, 1);
    }
}

void AmountChart::DrawShareCurve(const std::function<double(std::uint64_t)>& shareWithin, Color color, int thickness) {
    // Seeds the left end, so that each pixel column can be joined to the previous one and a steep
    // rise stays a connected line.
    int previousY = YOfShare(shareWithin(AxisAmount(axis_, 0.0)));
    for (int dx = 1; dx <= plotWidth_; ++dx) {
        const double share = std::clamp(shareWithin(AxisAmount(axis_, static_cast<double>(dx) / plotWidth_)), 0.0, 1.0);
        const int y = YOfShare(share);
        canvas_.DrawLine(left_ + dx - 1, previousY, left_ + dx, y, color, thickness);
        previousY = y;
    }
}

void AmountChart::DrawAxes(Color shareLabels) {
    const int baseline = Baseline();
    canvas_.DrawLine(left_, top_, left_, baseline, kChartAxis, 1);
    canvas_.DrawLine(left_, baseline, left_ + plotWidth_, baseline, kChartAxis, 1);
    canvas_.DrawLine(left_ + plotWidth_, top_, left_ + plotWidth_, baseline, kChartAxis, 1);
    for (const int percent : {0, 50, 100}) {
        // Text is placed by its top, so half a line up centres it on its share.
        canvas_.DrawString(left_ + plotWidth_ + 5, YOfShare(percent / 100.0) - line_ / 2, std::to_string(percent) + "%",
                           shareLabels, TextAlign::Left);
    }

    // Amount labels under their ticks, skipping any that would run into the one before.
    const int width = canvas_.Width();
    int freeFrom = 0;
    for (const std::uint64_t tick : axis_.ticks) {
        const int x = X(tick);
        const std::string label = ShortAmountText(tick);
        const int labelWidth = canvas_.TextWidth(label);
        canvas_.DrawLine(x, baseline, x, baseline + 3, kChartAxis, 1);
        // Keeps edge labels whole: on a canvas 400 wide, a label of 60 at x = 390 starts at 340
        // instead of 360.
        const int labelLeft = std::clamp(x - labelWidth / 2, 0, width - labelWidth);
        // The tick mark is already drawn, so only its label is dropped; freeFrom still refers to
        // the last label drawn.
        if (labelLeft < freeFrom) continue;
        canvas_.DrawString(labelLeft, baseline + 4, label, kChartText, TextAlign::Left);
        freeFrom = labelLeft + labelWidth + 6;
    }
}
