#include "texts/spread.h"
#include "cli/runner.h"
#include "win32_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace res;

std::string RunnerOutput(const SimSettings& settings, std::uint32_t seed, OutputMode mode) {
    CliOptions options;
    options.settings = settings;
    options.seed = seed;
    options.mode = mode;
    options.stats = mode == OutputMode::Results;
    options.quiet = true;
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(options, out, err, nullptr), 0) << err.str();
    return out.str();
}

constexpr int kRows[][2] = {
    {IDC_SPREAD_MEAN_LABEL, IDC_SPREAD_MEAN},         {IDC_SPREAD_MEDIAN_LABEL, IDC_SPREAD_MEDIAN},
    {IDC_SPREAD_P75_LABEL, IDC_SPREAD_P75},           {IDC_SPREAD_P90_LABEL, IDC_SPREAD_P90},
    {IDC_SPREAD_P95_LABEL, IDC_SPREAD_P95},           {IDC_SPREAD_P99_LABEL, IDC_SPREAD_P99},
    {IDC_SPREAD_MAX_LABEL, IDC_SPREAD_MAX},           {IDC_SPREAD_DESTROY0_LABEL, IDC_SPREAD_DESTROY0},
    {IDC_SPREAD_DESTROY1_LABEL, IDC_SPREAD_DESTROY1}, {IDC_SPREAD_DESTROY2_LABEL, IDC_SPREAD_DESTROY2},
    {IDC_SPREAD_DESTROY3_LABEL, IDC_SPREAD_DESTROY3}, {IDC_SPREAD_DISTINCT_LABEL, IDC_SPREAD_DISTINCT},
    {IDC_SPREAD_INTERVAL_LABEL, IDC_SPREAD_INTERVAL},
};

// The figures as the runner joins label and value, then the note when there is one.
std::string DialogLines(HWND spread) {
    std::string lines;
    for (const auto& row : kRows) {
        lines += WindowText(GetDlgItem(spread, row[0])) + " " + WindowText(GetDlgItem(spread, row[1])) + "\n";
    }
    if (const std::string note = WindowText(GetDlgItem(spread, IDC_SPREAD_NOTE)); !note.empty()) lines += note + "\n";
    return lines;
}

// Whether the control shows a pixel of each colour, read back from the screen.
std::pair<bool, bool> ShowsColours(HWND control, COLORREF first, COLORREF second) {
    RECT rect{};
    GetClientRect(control, &rect);
    const int width = rect.right, height = rect.bottom;
    HDC screen = GetDC(control);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    bool a = false, b = false;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; bits != nullptr && i < width * height; ++i) {
        const std::uint32_t p = pixels[i] & 0xFFFFFF;  // 0x00RRGGBB
        const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        a = a || c == first;
        b = b || c == second;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(control, screen);
    return {a, b};
}

class Win32SpreadTest : public Win32DialogTest {
protected:
    void Start(std::uint32_t seed) {
        SeedRandom(seed);
        Click(IDC_START);
    }
    void TearDown() override {
        platform::SetSaveFileAnswer({});
        Win32DialogTest::TearDown();
    }
};

TEST_F(Win32SpreadTest, ButtonIsEnabledWhileACompletedRunsResultsAreShown) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool enabled;
        int boxes;
    };
    const Step steps[] = {
        {"at start-up", [] {}, false, 0},
        {"a run completes",
         [this] {
             Type(IDC_SAMPLES, "20");
             Start(7);
         },
         true, 1},
        {"an option clicked", [this] { Click(IDC_MVP_GOLD); }, true, 0},
        {"the cost table", [this] { Click(IDC_COST_TABLE); }, true, 1},
        {"switched to superior", [this] { Click(IDC_KIND_SUPERIOR); }, false, 0},
        {"a superior run", [this] { Start(7); }, true, 1},
        {"back to normal", [this] { Click(IDC_KIND_NORMAL); }, false, 0},
        {"another run", [this] { Start(7); }, true, 1},
        {"target below start",
         [this] {
             Type(IDC_START_STAR, "12");
             Type(IDC_TARGET_STAR, "11");
             Start(7);
         },
         false, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        BoxRecorder recorder;
        step.act();
        EXPECT_EQ(static_cast<int>(recorder.shown.size()), step.boxes);
        EXPECT_EQ(Enabled(IDC_SPREAD), step.enabled);
    }
}

TEST_F(Win32SpreadTest, FiguresBudgetCsvAndChart) {
    constexpr std::uint32_t kSeed = 2024;
    Type(IDC_SAMPLES, "300");
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "18");
    {
        BoxRecorder notice;
        Start(kSeed);
        ASSERT_EQ(notice.shown.size(), 1u);
    }
    const std::filesystem::path csv = std::filesystem::temp_directory_path() / "melvora-spread-test.csv";
    std::filesystem::remove(csv);
    platform::SetSaveFileAnswer([&](const platform::SaveFileRequest&) { return csv.string(); });

    BoxRecorder boxes;
    std::string shown, shareAfterBadInput, goodShare;
    std::pair<bool, bool> colours;
    ModalCloser closer(Hwnd());
    closer.act = [&](HWND spread) {
        shown = DialogLines(spread);
        HWND budget = GetDlgItem(spread, IDC_BUDGET);
        const std::string before = WindowText(GetDlgItem(spread, IDC_BUDGET_SHARE));
        SetWindowTextW(budget, L"12억");
        SendMessageW(GetDlgItem(spread, IDC_BUDGET_APPLY), BM_CLICK, 0, 0);
        shareAfterBadInput = WindowText(GetDlgItem(spread, IDC_BUDGET_SHARE)) == before ? "kept" : "changed";
        SetWindowTextW(budget, L"1200000000");
        SendMessageW(GetDlgItem(spread, IDC_BUDGET_APPLY), BM_CLICK, 0, 0);
        goodShare = WindowText(GetDlgItem(spread, IDC_BUDGET_SHARE));
        SendMessageW(GetDlgItem(spread, IDC_SAVE_CSV), BM_CLICK, 0, 0);
        HWND chart = GetDlgItem(spread, IDC_SPREAD_CHART);
        UpdateWindow(chart);
        colours = ShowsColours(chart, RGB(120, 165, 215), RGB(200, 40, 40));
        PostMessageW(spread, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Click(IDC_SPREAD);

    ASSERT_EQ(closer.seen.size(), 1u);
    EXPECT_EQ(closer.seen[0].caption, "소비 메소 분포");
    const std::string runner = RunnerOutput(dialog->Settings(), kSeed, OutputMode::Results);
    std::size_t spreadStart = 0;
    for (int i = 0; i < 5; ++i) spreadStart = runner.find('\n', spreadStart) + 1;
    EXPECT_EQ(shown, runner.substr(spreadStart));

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "정수를 입력하십시오.");
    EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(shareAfterBadInput, "kept");
    EXPECT_FALSE(goodShare.empty());

    std::ifstream file(csv, std::ios::binary);
    std::ostringstream saved;
    saved << file.rdbuf();
    EXPECT_EQ(saved.str(), RunnerOutput(dialog->Settings(), kSeed, OutputMode::Csv));
    file.close();
    std::filesystem::remove(csv);

    EXPECT_TRUE(colours.first) << "bars drawn";
    EXPECT_TRUE(colours.second) << "cumulative share drawn";
}

}  // namespace
