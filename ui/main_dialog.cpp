/*
 * Drives the main window: clicks on the choices and the values exchanged with the fields gather in
 * settings_, and the Start command hands these with state_ and totals_ to RunSimulation. The
 * dialog passes itself along, so the run reports progress and its end back through the callbacks
 * here. A completed run leaves a copy of its totals for the spread dialog, and ResetDisplay drops
 * that copy whenever the figures on screen stop belonging to it. The cost table and the exact
 * analysis play no run; they work on a checked copy of the settings.
 */
#include "ui/main_dialog.h"

#include "engine/analysis/goal_analysis.h"
#include "engine/fast/run_paths.h"
#include "engine/setting_ranges.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "system/memory_query.h"
#include "texts/cost_table.h"
#include "texts/result_texts.h"
#include "ui/about_dialog.h"
#include "ui/analysis_dialog.h"
#include "ui/spread_dialog.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <new>
#include <system_error>

using namespace res;
using platform::MessageBoxIcon;

struct MainDialogMessageMap {
    using D = CmelvoraDlg;
    // The size is written out, so an added entry needs the 22 raised with it. IDC_EVENT_NONE and
    // IDC_EVENT_100 share one handler; Event100Selected tells them apart when a command asks.
    static constexpr std::array<platform::MessageMapEntry<D>, 22> kEntries = {{
        platform::OnSysCommandEntry<D>(&D::HandleSysCommand),
        platform::OnPaintEntry<D>(&D::HandlePaint),
        platform::OnQueryDragIconEntry<D>(&D::HandleDragIconQuery),
        platform::OnClickedEntry<D>(IDC_ABOUT, &D::OnBnClickedAbout),
        platform::OnClickedEntry<D>(IDC_EVENT_SALE30, &D::OnEventSale30),
        platform::OnClickedEntry<D>(IDC_GUARD_12, &D::OnGuard12),
        platform::OnClickedEntry<D>(IDC_GUARD_15, &D::OnGuard15),
        platform::OnClickedEntry<D>(IDC_START, &D::OnBnClickedStart),
        platform::OnClickedEntry<D>(IDC_GUARD_NONE, &D::OnGuardNone),
        platform::OnClickedEntry<D>(IDC_EVENT_NONE, &D::OnEventNoneOr100),
        platform::OnClickedEntry<D>(IDC_KIND_SUPERIOR, &D::OnKindSuperior),
        platform::OnClickedEntry<D>(IDC_KIND_NORMAL, &D::OnKindNormal),
        platform::OnClickedEntry<D>(IDC_MVP_DIAMOND, &D::OnMvpDiamond),
        platform::OnClickedEntry<D>(IDC_MVP_GOLD, &D::OnMvpGold),
        platform::OnClickedEntry<D>(IDC_MVP_SILVER, &D::OnMvpSilver),
        platform::OnClickedEntry<D>(IDC_MVP_BRONZE, &D::OnMvpBronze),
        platform::OnClickedEntry<D>(IDC_PCROOM_ON, &D::OnPcRoomOn),
        platform::OnClickedEntry<D>(IDC_PCROOM_OFF, &D::OnPcRoomOff),
        platform::OnClickedEntry<D>(IDC_COST_TABLE, &D::BuildCostTable),
        platform::OnClickedEntry<D>(IDC_EVENT_100, &D::OnEventNoneOr100),
        platform::OnClickedEntry<D>(IDC_SPREAD, &D::OnBnClickedSpread),
        platform::OnClickedEntry<D>(IDC_EXACT, &D::OnBnClickedExact),
    }};
};

namespace {

// The controls that only mean something for a normal item, in the order the kind switch touches them.
constexpr std::array kOptionControls = {
    IDC_LEVEL,     IDC_EVENT_LABEL, IDC_GUARD_LABEL, IDC_MVP_LABEL, IDC_PCROOM_LABEL, IDC_EVENT_SALE30,
    IDC_EVENT_100, IDC_EVENT_NONE,  IDC_GUARD_12,    IDC_GUARD_15,  IDC_GUARD_NONE,   IDC_MVP_DIAMOND,
    IDC_MVP_GOLD,  IDC_MVP_SILVER,  IDC_MVP_BRONZE,  IDC_PCROOM_ON, IDC_PCROOM_OFF,
};

// The limits are spelled out in the text, while the field is checked against
// setting_ranges::kItemLevel, so the two have to change together.
constexpr const char* kLevelHint = "(레벨 제한 범위는 1제~200제)";

// Words the two ways a sample can stop a run: an endless repetition, or more attempts than can be
// counted. snprintf cuts at the buffer's size, and a Hangul syllable takes three bytes in UTF-8,
// so longer wording may need a larger buffer.
std::string SampleTooLongText(const SampleTooLong& e) {
    char text[256];
    if (e.Endless()) {
        std::snprintf(text, sizeof text,
                      "표본 %d번째의 강화가 끝나지 않습니다. 같은 강화가 끝없이 되풀이되므로 시뮬레이션을 "
                      "중단하였습니다. 입력한 조건을 바꾸어 주십시오.",
                      e.SampleNumber());
    } else {
        // 2147483647 is the largest std::int32_t, the type the attempt count has in the progress
        // callbacks.
        std::snprintf(text, sizeof text,
                      "표본 %d번째의 강화 횟수가 2147483647회를 넘어 셀 수 없으므로 시뮬레이션을 중단하였습니다. "
                      "입력한 조건을 바꾸어 주십시오.",
                      e.SampleNumber());
    }
    return text;
}

}  // namespace

CmelvoraDlg::CmelvoraDlg() : platform::Dialog(IDD_MAIN), icon_(platform::LoadIconResource(IDR_MAINFRAME)) {}

// Defined here, where ui/analysis_dialog.h has made CAnalysisDlg a complete type, as the
// unique_ptr in analysis_ needs to delete it.
CmelvoraDlg::~CmelvoraDlg() = default;

// The analysis window goes first, so that its workers have been stopped before the window that
// owns it ends.
void CmelvoraDlg::OnCancel() {
    if (analysis_) analysis_->Close();
    platform::Dialog::OnCancel();
}

bool CmelvoraDlg::OnMessage(platform::Message& message) {
    return platform::DispatchMessage<CmelvoraDlg>(MainDialogMessageMap::kEntries, *this, message);
}

void CmelvoraDlg::ExchangeSettings(platform::DataExchange& exchange) {
    using namespace setting_ranges;
    exchange.Text(IDC_SAMPLES, settings_.sampleCount);
    exchange.MinMax(settings_.sampleCount, kWindowSampleCount);
    exchange.Text(IDC_LEVEL, settings_.itemLevel);
    exchange.MinMax(settings_.itemLevel, kItemLevel);
    exchange.Text(IDC_STARCATCH, settings_.starCatchBonus);
    exchange.MinMax(settings_.starCatchBonus, kStarCatchBonus);
    // The order of the fields matters from here on: the limit follows from the level just
    // exchanged and the item kind, and the ranges of the start and target stars are worked out
    // from settings_ as filled so far. Moving a star field above the level would check it against
    // the previous level's limit.
    settings_.starLimit = StarLimit(settings_.itemLevel, settings_.itemKind);
    exchange.Text(IDC_START_STAR, settings_.startStar);
    exchange.MinMax(settings_.startStar, StartStar(settings_));
    exchange.Text(IDC_TARGET_STAR, settings_.targetStar);
    exchange.MinMax(settings_.targetStar, TargetStar(settings_));
}

bool CmelvoraDlg::InitMainDialog() {
    platform::Dialog::OnInitDialog();

    if (platform::SystemMenu* menu = GetSystemMenu()) {
        const std::string_view about = LoadResourceString(IDS_ABOUTBOX);
        if (!about.empty()) {
            menu->AppendSeparator();
            menu->AppendItem(IDM_ABOUTBOX, about);
        }
    }
    SetIcon(icon_, true);
    SetIcon(icon_, false);

    // No line here writes these choices into settings_, which therefore has to start out with the
    // same ones.
    CheckRadioButton(IDC_KIND_NORMAL);
    CheckRadioButton(IDC_EVENT_NONE);
    CheckRadioButton(IDC_GUARD_NONE);
    CheckRadioButton(IDC_MVP_BRONZE);
    CheckRadioButton(IDC_PCROOM_OFF);

    // These wait for a run: Start enables the deviation for more than one sample, and
    // KeepRunForSpread enables the spread button once there are totals to show.
    EnableDlgItem(IDC_MESO_STDDEV, false);
    EnableDlgItem(IDC_MESO_STDDEV_LABEL, false);
    EnableDlgItem(IDC_SPREAD, false);

    SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    return true;
}

bool CmelvoraDlg::FilterKeyMessage(const platform::KeyMessage& message) {
    // Escape would end the dialog; only the close button and the system menu may.
    return message.message == platform::WM_KEYDOWN && message.virtualKey == platform::VK_ESCAPE;
}

void CmelvoraDlg::EnableOptionControls(bool enable) {
    for (int id : kOptionControls) EnableDlgItem(id, enable);
}

// The level is left alone: after a switch back from a superior item it is still 150 until another
// one is entered and read.
void CmelvoraDlg::OnKindNormal() {
    settings_.itemKind = ItemKind::Normal;
    EnableOptionControls(true);
    SetDlgItemText(IDC_LEVEL_HINT, kLevelHint);
    ResetDisplay();
}

void CmelvoraDlg::OnKindSuperior() {
    settings_.itemKind = ItemKind::Superior;
    // A superior item has its level fixed at 150, and the level field is among the controls
    // disabled below. Kind and level must both be set before ResetDisplay, which derives the star
    // limit from them; UpdateData(false) then puts the 150 into the field.
    settings_.itemLevel = 150;
    EnableOptionControls(false);
    SetDlgItemText(IDC_LEVEL_HINT, "");
    ResetDisplay();
    UpdateData(false);
}

// Returns the window to its state before a run. Callers settle the kind and level first, because
// the gauge is drawn empty at the star limit they give. The kept run goes too, so the spread
// button cannot open on figures no longer displayed.
void CmelvoraDlg::ResetDisplay() {
    settings_.starLimit = StarLimit(settings_.itemLevel, settings_.itemKind);
    state_.currentStar = 0;
    SetDlgItemText(IDC_PROGRESS, kIdleProgressText);
    SetDlgItemText(IDC_MESO_MEAN, kZeroAmountText);
    SetDlgItemText(IDC_MESO_STDDEV, kZeroAmountText);
    SetDlgItemText(IDC_CHANCE_MEAN, kZeroCountText);
    SetDlgItemText(IDC_FAIL_MEAN, kZeroCountText);
    SetDlgItemText(IDC_DESTROY_MEAN, kZeroCountText);
    BuildStarGauge(0, settings_.starLimit);
    ForgetRunForSpread();
}

void CmelvoraDlg::BuildStarGauge(std::int32_t currentStar, std::int32_t starLimit) {
    // The control is given the gauge_ object, not a string; WriteText makes the text from these
    // two numbers, so they are set before the hand-over. The progress lines work the same way.
    gauge_.currentStar = currentStar;
    gauge_.starLimit = starLimit;
    SetDlgItemText(IDC_GAUGE, gauge_);
}

void CmelvoraDlg::StarGauge::WriteText(std::string& text) const {
    text = StarGaugeText(currentStar, starLimit);
}

void CmelvoraDlg::AttemptProgress::WriteText(std::string& text) const {
    text = AttemptProgressText(attemptCount, sampleNumber);
}

void CmelvoraDlg::SampleProgress::WriteText(std::string& text) const {
    text = SampleCompletedText(attemptCount, targetStar, sampleNumber);
}

// Read from the button on demand by Start, the cost table and the exact analysis, so each must
// call it before using its settings.
bool CmelvoraDlg::Event100Selected() const {
    return IsDlgButtonChecked(IDC_EVENT_100) == 1;
}

void CmelvoraDlg::OnBnClickedStart() {
    // A rejected field has shown its message and has the focus: the window plays nothing it does not show.
    if (!UpdateData(true)) return;
    ResetDisplay();
    // The enabling follows the count just read: a run of 1 sample after one of 100 switches the
    // deviation off again.
    if (settings_.sampleCount > 1) {
        EnableDlgItem(IDC_MESO_STDDEV, true);
        EnableDlgItem(IDC_MESO_STDDEV_LABEL, true);
    } else if (settings_.sampleCount == 1) {
        SetDlgItemText(IDC_MESO_STDDEV, kZeroAmountText);
        EnableDlgItem(IDC_MESO_STDDEV, false);
        EnableDlgItem(IDC_MESO_STDDEV_LABEL, false);
    }
    settings_.event100 = Event100Selected();
    // A copy of the totals is kept for the spread dialog once the run releases its own: it must fit beside them.
    if (ValidateSettings(settings_) && !SampleTotalsFit(settings_.sampleCount, kTotalsBytesPerSample, MemoryLimit())) {
        ReportOutOfMemory();
        return;
    }
    // The callbacks made during the run are inside this try as well. KeepRunForSpread therefore
    // catches its own std::bad_alloc; otherwise a failed copy after a completed run would be
    // reported here as a run refused for memory.
    try {
        RunSimulation(settings_, state_, totals_, *this);
    } catch (const std::bad_alloc&) {
        // Refused before anything was played: the display stays reset.
        ReportOutOfMemory();
    } catch (const SampleTooLong& e) {
        // The progress line keeps the sample that stopped the run.
        ShowMessageBox(SampleTooLongText(e), MessageBoxIcon::Exclamation);
    } catch (const std::system_error& e) {
        // The run plays on the window's own thread when the system has no other; this is what even that lacked.
        ShowMessageBox("시스템 자원이 부족하여 실행을 마치지 못했습니다.\n(" + e.code().message() + ")",
                       MessageBoxIcon::Exclamation);
    }
}

void CmelvoraDlg::OnAttemptStarting(std::int32_t attemptCount, std::int32_t sampleNumber, std::int32_t currentStar,
                                    std::int32_t starLimit) {
    progress_.attemptCount = attemptCount;
    progress_.sampleNumber = sampleNumber;
    SetDlgItemText(IDC_PROGRESS, progress_);
    BuildStarGauge(currentStar, starLimit);
}

void CmelvoraDlg::OnSampleCompleted(std::int32_t attemptCount, std::int32_t targetStar, std::int32_t sampleNumber,
                                    std::int32_t currentStar, std::int32_t starLimit) {
    sampleProgress_.attemptCount = attemptCount;
    sampleProgress_.targetStar = targetStar;
    sampleProgress_.sampleNumber = sampleNumber;
    SetDlgItemText(IDC_PROGRESS, sampleProgress_);
    BuildStarGauge(currentStar, starLimit);
}

std::uint64_t CmelvoraDlg::MemoryLimit() const {
    return SmallestMemoryLimit(QueryMemoryLimits());
}

void CmelvoraDlg::OnRunCompleted(const SampleTotals& totals) {
    // The message box comes first, so the figures appear once it is dismissed. The copy for the
    // spread has to be taken within this callback, while the run's totals are still held.
    ShowMessageBox(kRunCompletedNotice, MessageBoxIcon::Information);
    ShowResults(totals);
    KeepRunForSpread(totals);
}

void CmelvoraDlg::KeepRunForSpread(const SampleTotals& totals) {
    try {
        spreadTotals_ = totals;
    } catch (const std::bad_alloc&) {
        // The results are shown; only their spread is not offered.
        ForgetRunForSpread();
        return;
    }
    // Set only after the copy has succeeded: a nonzero spreadSamples_ is what marks the kept
    // totals as usable.
    spreadSamples_ = settings_.sampleCount;
    spreadSettings_ = settings_;
    // A distinct count of 0 falls back to the sample count: with 1000 samples, 0 gives 1000 while
    // 400 stays 400.
    spreadDistinct_ = totals.distinctSamples > 0 ? totals.distinctSamples : settings_.sampleCount;
    EnableDlgItem(IDC_SPREAD, true);
}

void CmelvoraDlg::ForgetRunForSpread() {
    spreadTotals_ = SampleTotals();
    // Zero alone marks that no run is kept. spreadSettings_ and spreadDistinct_ keep their old
    // values, which OnBnClickedSpread does not reach while this is 0.
    spreadSamples_ = 0;
    EnableDlgItem(IDC_SPREAD, false);
}

void CmelvoraDlg::OnBnClickedSpread() {
    if (spreadSamples_ == 0) return;
    // Modal: the run's figures it shows are the main window's; its exact curve computes while it is open.
    CSpreadDlg spread(spreadTotals_, spreadSamples_, spreadDistinct_, spreadSettings_);
    spread.DoModal();
}

void CmelvoraDlg::ShowResults(const SampleTotals& totals) {
    const ResultTexts texts = MakeResultTexts(totals, settings_.sampleCount);
    SetDlgItemText(IDC_MESO_MEAN, texts.mesoMean);
    // A single sample has no deviation; its control keeps the zero the start command wrote.
    if (settings_.sampleCount != 1) SetDlgItemText(IDC_MESO_STDDEV, texts.mesoStdDev);
    SetDlgItemText(IDC_CHANCE_MEAN, texts.chanceMean);
    SetDlgItemText(IDC_FAIL_MEAN, texts.failMean);
    SetDlgItemText(IDC_DESTROY_MEAN, texts.destroyMean);
}

void CmelvoraDlg::BuildCostTable() {
    if (!UpdateData(true) || !ValidateSettings(settings_)) return;
    // The event choice goes into a copy, so settings_.event100 changes only when Start is pressed.
    SimSettings settings = settings_;
    settings.event100 = Event100Selected();
    ShowMessageBox(CostTableText(settings), MessageBoxIcon::Information);
}

// ValidateSettings has to pass first, as CAnalysisDlg requires. AnalyzeGoal runs here, on the
// window's thread, before any dialog shows; the curve and choices follow on a worker. analysis_
// persists between presses, which lets a second one reuse the same window.
void CmelvoraDlg::OnBnClickedExact() {
    if (!UpdateData(true) || !ValidateSettings(settings_)) return;
    SimSettings settings = settings_;
    settings.event100 = Event100Selected();
    ShowGoalAnalysis(*this, analysis_, settings, AnalyzeGoal(settings));
}

void CmelvoraDlg::HandleSysCommand(unsigned command, std::intptr_t param) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0x0013
    // compares as 0x0010. IDM_ABOUTBOX must have those bits clear to match.
    if ((command & 0xFFF0) == static_cast<unsigned>(IDM_ABOUTBOX)) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    DefaultSysCommand(command, param);
}

void CmelvoraDlg::OnBnClickedAbout() {
    CAboutDlg about;
    about.DoModal();
}

void CmelvoraDlg::HandlePaint() {
    // Only a minimized window is painted by hand, with its icon in the middle.
    if (!IsIconic()) {
        DefaultPaint();
        return;
    }
    platform::PaintContext dc(*this);
    dc.EraseIconBackground();
    // The added 1 rounds an odd remainder up: a 32-pixel icon in a width of 37 starts at (37 - 32
    // + 1) / 2 = 3, and in a width of 36 at 2.
    const int x = (dc.ClientWidth() - platform::SystemIconWidth() + 1) / 2;
    const int y = (dc.ClientHeight() - platform::SystemIconHeight() + 1) / 2;
    dc.DrawIcon(x, y, icon_);
}

platform::Icon CmelvoraDlg::HandleDragIconQuery() {
    return icon_;
}
