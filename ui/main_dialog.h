#pragma once

#include "engine/simulation.h"
#include "ui/platform/data_exchange.h"
#include "ui/platform/dialog.h"
#include "ui/platform/message_map.h"
#include "ui/platform/system_menu.h"

#include <memory>
#include <string>

class CAnalysisDlg;

// The simulator's one working window: the goal of an enhancement, the two commands, the progress of a run and its
// results. It owns the settings, the attempt state and, during a run, the per-sample totals.
class CmelvoraDlg : public platform::Dialog, public SampleObserver {
public:
    CmelvoraDlg();
    ~CmelvoraDlg() override;

    const SimSettings& Settings() const { return settings_; }
    const SimState& State() const { return state_; }
    // Sized during a run only; between runs they hold no memory.
    const SampleTotals& Totals() const { return totals_; }
    // The exact analysis's dialog, once "정확 계산" has opened it (it may be closed since); else nullptr.
    CAnalysisDlg* AnalysisDialog() const { return analysis_.get(); }

    // Writes the gauge of filled and empty stars into IDC_GAUGE.
    void BuildStarGauge(std::int32_t currentStar, std::int32_t starLimit);
    // Zeros in the result controls, the idle progress line and an empty gauge for the current level and kind.
    void ResetDisplay();

    // The run sends progress snapshots rather than every attempt; the texts left after a run are the same.
    AttemptNotifications Notifications() const override { return AttemptNotifications::Snapshots; }
    std::uint64_t MemoryLimit() const override;
    void OnAttemptStarting(std::int32_t attemptCount, std::int32_t sampleNumber, std::int32_t currentStar,
                           std::int32_t starLimit) override;
    void OnSampleCompleted(std::int32_t attemptCount, std::int32_t targetStar, std::int32_t sampleNumber,
                           std::int32_t currentStar, std::int32_t starLimit) override;
    void OnRunCompleted(const SampleTotals& totals) override;

protected:
    bool OnInitDialog() override { return InitMainDialog(); }
    void DoDataExchange(platform::DataExchange& exchange) override { ExchangeSettings(exchange); }
    bool PreTranslateMessage(const platform::KeyMessage& message) override { return FilterKeyMessage(message); }
    // Enter and every other way to the OK command neither check nor close anything.
    void OnOK() override {}
    // Closing the window closes the analysis over it first, which stops its work at once.
    void OnCancel() override;
    bool OnMessage(platform::Message& message) override;

private:
    bool InitMainDialog();
    void ExchangeSettings(platform::DataExchange& exchange);
    bool FilterKeyMessage(const platform::KeyMessage& message);

    void HandleSysCommand(unsigned command, std::intptr_t param);
    void HandlePaint();
    platform::Icon HandleDragIconQuery();
    void OnBnClickedAbout();
    void OnBnClickedStart();
    void BuildCostTable();
    void ShowResults(const SampleTotals& totals);
    void OnBnClickedSpread();
    // The exact analysis of the goal as the fields describe it, with the same exchange and check as the cost table.
    void OnBnClickedExact();
    // What the spread dialog needs of the run whose results are shown; nothing while none are.
    void KeepRunForSpread(const SampleTotals& totals);
    void ForgetRunForSpread();

    void OnEventSale30() { settings_.eventDiscount = 30; }
    void OnEventNoneOr100() { settings_.eventDiscount = 0; }
    void OnGuard12() { settings_.firstGuardedStar = 12; }
    void OnGuard15() { settings_.firstGuardedStar = 15; }
    void OnGuardNone() { settings_.firstGuardedStar = 100; }
    void OnMvpDiamond() { settings_.mvpDiscount = 10; }
    void OnMvpGold() { settings_.mvpDiscount = 5; }
    void OnMvpSilver() { settings_.mvpDiscount = 3; }
    void OnMvpBronze() { settings_.mvpDiscount = 0; }
    void OnPcRoomOn() { settings_.pcRoomDiscount = 5; }
    void OnPcRoomOff() { settings_.pcRoomDiscount = 0; }
    void OnKindSuperior();
    void OnKindNormal();
    void EnableOptionControls(bool enable);

    // The 100% event has no member of its own: it is whatever its radio button shows.
    bool Event100Selected() const;

    friend struct MainDialogMessageMap;

    platform::Icon icon_;
    // Modeless over the window, so that the window stays usable while the analysis computes; one at most.
    std::unique_ptr<CAnalysisDlg> analysis_;
    SimSettings settings_;
    SampleTotals totals_;
    SimState state_;
    SampleTotals spreadTotals_;
    std::int32_t spreadSamples_ = 0;
    std::int32_t spreadDistinct_ = 0;
    // The settings the run on show was played with: options clicked since then change the members, not the run.
    SimSettings spreadSettings_;

    // The progress line and the gauge change many thousand times a second during a run; they are written out only
    // when something reads or paints them.
    struct AttemptProgress : platform::TextSource {
        std::int32_t attemptCount = 0;
        std::int32_t sampleNumber = 0;
        void WriteText(std::string& text) const override;
    };
    struct StarGauge : platform::TextSource {
        std::int32_t currentStar = 0;
        std::int32_t starLimit = 0;
        void WriteText(std::string& text) const override;
    };
    struct SampleProgress : platform::TextSource {
        std::int32_t attemptCount = 0;
        std::int32_t targetStar = 0;
        std::int32_t sampleNumber = 0;
        void WriteText(std::string& text) const override;
    };
    AttemptProgress progress_;
    SampleProgress sampleProgress_;
    StarGauge gauge_;
};
