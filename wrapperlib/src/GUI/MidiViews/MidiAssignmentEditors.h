#pragma once

// The in-place editors of one row of the MIDI-learn list: the channel selector over the "Ch"
// cell, the CC number box and the two range sliders. Each talks to the assignment manager for
// one assignment (CC, channel); the list's rows follow the manager's notifications. The mode is
// the list's: false edits the user's current configuration, true the controller's fallback one.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/sliders/IUncontrolledSlider.h"

#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class IParameterController;
}

namespace Corvane::WrapperLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI = JuceCorvaneLib::DeclarativeUI;
using JuceCorvaneLib::IUncontrolledSlider;
using JuceCorvaneLib::TextBox;
using JuceCorvaneLib::TextBoxAttribute;

/// What a row editor reads of the assignment at (cc, channel): no entry gives parameter -1 and
/// the range 0..1.
struct MidiRowAssignment
{
    int paramId = -1;
    float min = 0.0f;
    float max = 1.0f;
};

/// In the controller's mode the fallback configuration's entry, otherwise the manager's lookup
/// of the current configuration (fallback not consulted).
MidiRowAssignment ReadMidiRowAssignment(const WrapperLib::IMidiAssignmentManager& manager, int cc, int channel,
                                        bool mode);

/// The state the channel selector and the CC box share.
class MidiAssignementWidgetBase
{
public:
    MidiAssignementWidgetBase(WrapperLib::IMidiAssignmentManager& manager, int cc, int channel, bool mode)
        : mManager(&manager), mCC(cc), mChannel(channel), mMode(mode)
    {
    }

    int GetCC() const noexcept { return mCC; }
    void SetCC(int cc) noexcept { mCC = cc; }
    int GetChannel() const noexcept { return mChannel; }
    /// True while the editor applies a change (the list then keeps it when the assignment goes).
    bool IsBusy() const noexcept { return mBusy; }

protected:
    /// Moves the assignment of (mCC, mChannel) to (cc, channel) with its range, first freeing a
    /// parameter that occupies the target; `occupant` is that parameter, -1 for none.
    void MoveAssignment(int cc, int channel, int occupant);

    WrapperLib::IMidiAssignmentManager* mManager;
    int mCC;
    int mChannel;
    bool mBusy = false;
    bool mMode;
};

class MidiAssignementChannel : public DeclarativeUI::SmartComponent, public MidiAssignementWidgetBase
{
public:
    MidiAssignementChannel(const std::string& name, WrapperLib::IMidiAssignmentManager& manager, int cc, int channel,
                           bool mode);

    /// Opens the menu "1" to "16"; a chosen item moves the assignment to that channel.
    void mouseUp(const juce::MouseEvent& event) override;
    /// Channel index 0..15; the current channel does nothing.
    void SetAssignmentChannel(int channel);
};

class MidiAssignementCC : public TextBox, public MidiAssignementWidgetBase
{
public:
    MidiAssignementCC(const std::string& name, const TextBoxAttribute& attributes,
                      WrapperLib::IMidiAssignmentManager& manager, int cc, int channel, bool mode);

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    /// 0..127; the current CC does nothing.
    void SetAssignmentCC(int cc);
    const std::string& GetRememberedText() const noexcept { return mRememberedText; }

private:
    void Commit();

    std::string mRememberedText;
};

class MidiMinMaxSlider : public IUncontrolledSlider
{
public:
    enum Bound : int
    {
        kMinimum = 0,
        kMaximum = 1
    };

    /// `controller` (not owned) may be null: the slider then shows no text.
    MidiMinMaxSlider(const std::string& name, WrapperLib::IMidiAssignmentManager& manager,
                     DeclarativeUI::IParameterController* controller, int cc, int channel, int bound, bool mode);

    float GetValue() override { return mStoredValue; }
    /// Stores the bound as v = round(value x 127) / 127, keeping the other bound.
    void SetValue(float value) override;
    /// Re-reads the bound from the manager.
    void Refresh();
    void SetBarColour(juce::Colour colour) noexcept { mBarColour = colour; }

private:
    void UpdateValueText();

    WrapperLib::IMidiAssignmentManager* mManager;
    DeclarativeUI::IParameterController* mController;
    int mCC;
    int mChannel;
    int mBound;
    bool mMode;
};

} // namespace Corvane::WrapperLib
