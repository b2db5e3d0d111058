#include "wrapperlib/src/GUI/MidiViews/MidiAssignmentEditors.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include "basictools/math/mapping/ValueFormatting.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvane::WrapperLib
{
using namespace JuceCorvaneLib;

MidiRowAssignment ReadMidiRowAssignment(const WrapperLib::IMidiAssignmentManager& manager, int cc, int channel,
                                        bool mode)
{
    const WrapperLib::MidiCCAssignment found =
        mode ? manager.GetCurrentMidiConfig(true).GetAssignment(cc, channel) : manager.GetMidiAssignment(cc, channel, false);
    if (!found.found)
        return {};
    return {found.paramId, found.min, found.max};
}

void MidiAssignementWidgetBase::MoveAssignment(int cc, int channel, int occupant)
{
    const MidiRowAssignment current = ReadMidiRowAssignment(*mManager, mCC, mChannel, mMode);
    mBusy = true;
    if (occupant != -1)
        mManager->SetMIDICCAssigned(occupant, -1, -1, mMode, false);
    mManager->SetMIDICCAssigned(current.paramId, -1, -1, mMode, false);
    mManager->SetMIDICCAssigned(current.paramId, cc, channel, mMode, true);
    mManager->SetMIDICCMinMax(current.min, current.max, cc, channel, mMode);
    mCC = cc;
    mChannel = channel;
    mBusy = false;
}

// ---- channel selector ---------------------------------------------------------------------------

MidiAssignementChannel::MidiAssignementChannel(const std::string& name, WrapperLib::IMidiAssignmentManager& manager,
                                               int cc, int channel, bool mode)
    : SmartComponent(name), MidiAssignementWidgetBase(manager, cc, channel, mode)
{
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& event)
{
    const SafePointer<MidiAssignementChannel> self(this);
    SmartComponent::mouseUp(event);
    if (self == nullptr || (!isEnabled() && !IsReactingWhenDisabled()))
        return;
    juce::PopupMenu menu;
    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem(channel, juce::String(channel));
    MenuRunner::Show(menu, *this, [this](int chosen) {
        if (chosen > 0)
            SetAssignmentChannel(chosen - 1);
    });
}

void MidiAssignementChannel::SetAssignmentChannel(int channel)
{
    if (channel == mChannel)
        return;
    const WrapperLib::MidiCCAssignment occupant = mManager->GetMidiAssignment(mCC, channel, mMode);
    MoveAssignment(mCC, channel, occupant.found ? occupant.paramId : -1);
}

// ---- CC box ---------------------------------------------------------------------------------------

MidiAssignementCC::MidiAssignementCC(const std::string& name, const TextBoxAttribute& attributes,
                                     WrapperLib::IMidiAssignmentManager& manager, int cc, int channel, bool mode)
    : TextBox(name, attributes), MidiAssignementWidgetBase(manager, cc, channel, mode),
      mRememberedText(std::to_string(cc))
{
    SetTextBoxText(mRememberedText);
}

void MidiAssignementCC::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const SafePointer<MidiAssignementCC> self(this);
    TextBox::textEditorReturnKeyPressed(editor);
    if (self != nullptr)
        Commit();
}

void MidiAssignementCC::textEditorFocusLost(juce::TextEditor& editor)
{
    const SafePointer<MidiAssignementCC> self(this);
    TextBox::textEditorFocusLost(editor);
    if (self != nullptr)
        Commit();
}

void MidiAssignementCC::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    const SafePointer<MidiAssignementCC> self(this);
    TextBox::textEditorEscapeKeyPressed(editor);
    if (self != nullptr)
        GetEditor().setText(Utf8ToJuce(mRememberedText), true);
}

void MidiAssignementCC::Commit()
{
    mRememberedText = GetText();
    // Digits up to the first other character; none reads 0.
    long long number = 0;
    for (const char c : mRememberedText)
    {
        if (c < '0' || c > '9')
            break;
        number = std::min<long long>(number * 10 + (c - '0'), 1000);
    }
    SetAssignmentCC(static_cast<int>(std::clamp<long long>(number, 0, 127)));
}

void MidiAssignementCC::SetAssignmentCC(int cc)
{
    if (cc == mCC)
        return;
    int occupant = -1;
    if (mMode)
    {
        const WrapperLib::MidiCCAssignment entry = mManager->GetCurrentMidiConfig(true).GetAssignment(cc, mChannel);
        occupant = entry.found ? entry.paramId : -1;
    }
    else
    {
        const WrapperLib::MidiCCAssignment entry = mManager->GetMidiAssignment(cc, mChannel, false);
        occupant = entry.found ? entry.paramId : -1;
    }
    MoveAssignment(cc, mChannel, occupant);
}

// ---- range slider ---------------------------------------------------------------------------------

MidiMinMaxSlider::MidiMinMaxSlider(const std::string& name, WrapperLib::IMidiAssignmentManager& manager,
                                   DeclarativeUI::IParameterController* controller, int cc, int channel, int bound,
                                   bool mode)
    : IUncontrolledSlider(name), mManager(&manager), mController(controller), mCC(cc), mChannel(channel),
      mBound(bound), mMode(mode)
{
    Refresh();
}

void MidiMinMaxSlider::Refresh()
{
    const MidiRowAssignment current = ReadMidiRowAssignment(*mManager, mCC, mChannel, mMode);
    mStoredValue = mBound == kMinimum ? current.min : current.max;
    UpdateValueText();
}

void MidiMinMaxSlider::SetValue(float value)
{
    const MidiRowAssignment current = ReadMidiRowAssignment(*mManager, mCC, mChannel, mMode);
    const auto step = static_cast<std::uint8_t>(std::lround(value * 127.0f) & 0xFF);
    const float stored = static_cast<float>(step) / 127.0f;
    if (mBound == kMinimum)
        mManager->SetMIDICCMinMax(stored, current.max, mCC, mChannel, mMode);
    else
        mManager->SetMIDICCMinMax(current.min, stored, mCC, mChannel, mMode);
    mStoredValue = stored;
    UpdateValueText();
}

void MidiMinMaxSlider::UpdateValueText()
{
    if (mController == nullptr)
    {
        SetText("");
        return;
    }
    const MappingTools::PotardMapper& mapping = mController->GetMapping();
    SetText(FormatFloatValue(mapping.NormalizedToValue(mStoredValue), mapping.GetPrecision()) + mController->GetUnit());
}

} // namespace Corvane::WrapperLib
