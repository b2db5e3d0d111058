#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

class IKeyboardController;
class OutputHWManager;

/// The browsing state machine of the smaller keyboard edition: one clickable encoder and four
/// buttons under the display. Each state gives the controls their meaning and lays out the
/// buttons; every action is carried out by the keyboard manager or the controller. Message
/// thread only.
class DVM3Browser
{
public:
    /// One screen button under the display.
    struct Button
    {
        std::string label;
        uint16_t icon = 0;
        int32_t value = 0;
        int32_t ledState = 1;
    };

    enum StateId : int
    {
        kBrowsingPresets = 0,
        kBrowsingFilters = 1,
        kControllingPart = 2,
        kAddingOrReplacingPart = 3,
        kEditingParts = 4,
        kEditingPart1 = 5,
        kEditingPart2 = 6,
        kRemovePart2 = 7,
    };

    class State
    {
    public:
        explicit State(DVM3Browser& browser) : mBrowser(browser) {}
        virtual ~State() = default;
        virtual int GetId() const = 0;
        virtual void OnEnter(State* previous) { (void)previous; }
        virtual void OnExit(State& next) { (void)next; }
        virtual bool OnEncoderPress(bool pressed) { (void)pressed; return false; }
        virtual bool OnEncoderTurn(int steps, float fraction) { (void)steps, (void)fraction; return false; }
        virtual bool OnButton(int index, bool pressed) = 0;
        virtual void Redraw() = 0;
        virtual void Refresh() { Redraw(); }
        virtual bool ShowsPartEditing() const { return false; }

    protected:
        DVM3Browser& mBrowser;
    };

    /// Starts in the preset-browsing state, its buttons drawn without LED states.
    DVM3Browser(IKeyboardController* controller, OutputHWManager& manager);
    ~DVM3Browser();
    DVM3Browser(const DVM3Browser&) = delete;
    DVM3Browser& operator=(const DVM3Browser&) = delete;

    /// Makes `state` current: exit of the old one, enter and redraw of the new one.
    bool SetState(std::unique_ptr<State> state);
    /// False (nothing changes) when the current state already has the target id.
    bool GoToBrowsingPresets();
    bool GoToBrowsingFilters();
    bool GoToControllingPart();
    bool GoToAddingOrReplacingPart();
    bool GoToEditingParts();
    bool GoToEditingPart(int part);
    bool GoToRemovePart2();

    /// Stores a button (index 0..3); LED states of 4 or more are refused (logged).
    void SetButton(int index, bool onlyIfChanged, const std::string& label, uint16_t icon, int32_t value, int32_t ledState);

    State& GetState() noexcept { return *mCurrent; }
    const std::array<Button, 4>& GetButtons() const noexcept { return mButtons; }

    // Button layouts of the states.
    void ShowBrowseButtons(bool onlyIfChanged);
    void ShowFilterButtons();
    void ShowPartsButtons();
    /// The "Oct" and "Chan" LEDs follow `mode`, the editing state's own mode.
    void ShowPartButtons(int part, bool button1Alternative, bool onlyIfChanged, int mode);
    void ShowRemovePart2Buttons();

    /// The plug-in controller; null without one.
    IKeyboardController* Controller() noexcept { return mController; }
    OutputHWManager& Manager() noexcept { return mManager; }

private:
    template <typename S, typename... Args> bool GoTo(int id, Args... args);

    IKeyboardController* mController;
    OutputHWManager& mManager;
    bool mInitialised = false;
    std::unique_ptr<State> mCurrent;
    std::unique_ptr<State> mPrevious;
    // States left during a transition that another transition interrupted; dropped when the
    // outermost transition ends, so no state is destroyed while one of its operations runs.
    std::vector<std::unique_ptr<State>> mRetired;
    int mTransitionDepth = 0;
    bool mExiting = false;
    std::array<Button, 4> mButtons;
};

} // namespace Corvane::WrapperLib
