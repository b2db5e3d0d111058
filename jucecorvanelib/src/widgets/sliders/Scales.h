#pragma once

// The musical-scale editor ("scales"): a 12-note scale mask parameter ("user-scale-data", 4096
// items whose index is the mask), an optional scale-preset parameter ("scale-preset"), twelve
// note buttons found among its descendants (<name>_C ... <name>_B) and optionally twelve weight
// bars (descendant SoftBar sliders on 6-step parameters). Choosing a preset scale shows its notes
// and weights; editing a note or a weight turns the preset to its last item (the custom scale)
// and writes the note mask. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlDocument.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}
class ButtonBase;
class SoftBar;

/// One scale: bit i of the mask is set when note i (0 = C) belongs to it; a weight of 1..6 per note.
struct ScaleData
{
    std::uint32_t mMask = 0;
    std::array<std::uint8_t, 12> mWeights{};
};

/// The scales by name (29 of them, filled once).
const std::map<std::string, ScaleData>& ScaleTable();

/// The note names, C first.
inline constexpr const char* kScaleNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

class Scales : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlledWithParamList,
               public DeclarativeUI::ISmartComponentListener
{
public:
    /// Throws CException when the mask parameter is missing or not of 4096 items, or when a
    /// scale to use is not in the table.
    Scales(const std::string& name, const XmlNode* element, DeclarativeUI::SShared& shared,
           DeclarativeUI::ParamListInfo&& info);
    ~Scales() override;

    /// The widget of a "scales" element, owned by the caller.
    static std::unique_ptr<Scales> Create(const XmlNode* element, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /// Finds the note buttons and the weight bars (throws CException when they do not fit), then
    /// shows the mask.
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<std::string>& GetScaleNames() const noexcept { return mScaleNames; }
    const std::vector<SoftBar*>& GetWeightSliders() const noexcept { return mWeightSliders; }
    const std::array<std::uint8_t, 12>& GetNoteStates() const noexcept { return mNoteStates; }
    const std::array<std::uint8_t, 12>& GetCustomWeights() const noexcept { return mCustomWeights; }
    ButtonBase* GetNoteButton(int index) const { return mNoteButtons.at(static_cast<std::size_t>(index)); }

private:
    bool HasPresetParameter() const;
    std::int32_t MaskId() const { return GetRoleParamIds()[0]; }
    std::int32_t PresetId() const { return HasPresetParameter() ? GetRoleParamIds()[1] : -1; }
    /// The index of a note button of this widget; -1 for another component.
    int NoteIndexOf(const DeclarativeUI::SmartComponent* component) const;
    /// The weight a bar shows: its main value (mirrored when reversed) on 6 steps.
    static std::uint8_t WeightOf(SoftBar& slider);
    /// Writes the mask of the note states.
    void SendNoteMask();
    void SetButton(int index, bool on);

    std::array<ButtonBase*, 12> mNoteButtons{};
    std::vector<SoftBar*> mWeightSliders;
    std::array<std::uint8_t, 12> mNoteStates{};
    std::array<std::uint8_t, 12> mCustomWeights{};
    std::vector<std::string> mScaleNames;
    std::vector<ScaleData> mScalesInUse;
    float mCustomPresetValue = 1.0f;
};

} // namespace Corvane::JuceCorvaneLib
