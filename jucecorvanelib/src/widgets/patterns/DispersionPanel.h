#pragma once

// An editing panel for per-voice values held in data parameters ("dispersion_panel"): a combo
// box on "Dispersion_ParameterSelection" chooses one of the value sets (one data parameter per
// choice, one float per voice), one vertical slider per voice edits that set, optional LEDs show
// a per-voice state, and three buttons reset the set and export or import every set as text.
// The panel builds and places its children itself. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/sliders/IUncontrolledSlider.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IMessagePopup;
}
class Button;
class Combobox;
class DispersionPanel;
class Led;

class DispersionSlider : public IUncontrolledSlider
{
public:
    DispersionSlider(const std::string& name, DispersionPanel& panel);

    float GetValue() override { return mStoredValue; }
    /// Shows the value and, unless the panel is loading a set, writes the selected set.
    void SetValue(float value) override;

    /// A press is one edit of the selected set, however long the drag.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

private:
    DispersionPanel& mPanel;
};

class DispersionPanel : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kSelectionName = "Dispersion_ParameterSelection";

    /// One parsed line of an import: the set's parameter and its values.
    struct ImportedSet
    {
        std::int32_t mParamId = -1;
        std::vector<float> mValues;
    };
    /// What an import text gives: the sets, the lines skipped for want of " : ", and the first
    /// error (nothing is applied when there is one).
    struct ImportResult
    {
        std::vector<ImportedSet> mSets;
        std::vector<int> mSkippedLines;
        std::string mError;
    };

    /// Throws CException without a discrete "Dispersion_ParameterSelection" or with a parameter
    /// count other than N + 1 or N + 1 + voices.
    DispersionPanel(const std::string& name, int voices, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::int32_t>& paramIds);
    ~DispersionPanel() override;

    static DispersionPanel* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;

    /// The voice sliders' values as the data of the selected set (inside the panel's gesture).
    void WriteSelectedSet();
    bool IsUpdating() const noexcept { return mUpdating; }

    /// One line per set: "<name> : v0, v1, ...", six decimals.
    std::string ExportText();
    ImportResult ParseImport(const std::string& text);
    /// Applies a parsed import; with an error or skipped lines, tells the user in the popup.
    void ApplyImport(const ImportResult& result);
    void Reset();
    void Export();
    void Import();
    /// Largest file Import reads, as for the other text files a user hands over.
    static constexpr std::int64_t kMaxImportFileBytes = 16 * 1024 * 1024;

    int GetVoiceCount() const noexcept { return static_cast<int>(mSliders.size()); }
    int GetSetCount() const noexcept { return mSetCount; }
    DispersionSlider* GetSlider(int voice) const { return mSliders.at(static_cast<std::size_t>(voice)); }
    Led* GetLed(int voice) const
    {
        return static_cast<std::size_t>(voice) < mLeds.size() ? mLeds[static_cast<std::size_t>(voice)] : nullptr;
    }
    Combobox* GetCombobox() const noexcept { return mCombobox; }
    Button* GetResetButton() const noexcept { return mResetButton; }
    Button* GetExportButton() const noexcept { return mExportButton; }
    Button* GetImportButton() const noexcept { return mImportButton; }

private:
    std::int32_t SelectedSetId();
    Button* MakeButton(const std::string& suffix, const std::string& text, int x);
    void Attach(SmartComponent* child);
    void Tell(int kind, const std::string& message);

    std::vector<std::int32_t> mIds;
    std::int32_t mSelectionId = -1;
    int mSetCount = 0;
    Combobox* mCombobox = nullptr;
    Button* mResetButton = nullptr;
    Button* mExportButton = nullptr;
    Button* mImportButton = nullptr;
    std::vector<DispersionSlider*> mSliders;
    std::vector<Led*> mLeds;
    bool mUpdating = false;
    /// The children, built with the panel, until they are attached.
    std::vector<std::unique_ptr<SmartComponent>> mPending;
    DeclarativeUI::IMessagePopup* mPopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
