#pragma once

// The panel that lists the samples the samples managers report missing: one row per sample with
// its path and a "Locate" (or "Reimport") button, and an "Ok" button. It opens by itself when a
// sample fails to load and closes when the last row goes. Locating runs a file chooser and hands
// the chosen file to the sample's manager; "Reimport" first copies the file to where the sample
// was expected. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ButtonBase;
class IButton;
class TextBox;

class SampleMissingPopup : public ATopLevelComponent,
                           public IMissingSamplePopup,
                           public IMissingSampleSource::IListener,
                           public juce::MessageListener
{
public:
    static constexpr const char* kTag = "sample-missing-popup";
    static constexpr const char* kTitle = kSampleMissingPopupTitle;
    static constexpr const char* kTopName = "SampleMissingPopup Top";
    static constexpr const char* kBottomName = "SampleMissingPopup Bottom";
    static constexpr const char* kOkName = "SampleMissingPopup Ok Button";

    /// The look of the row text boxes and buttons.
    struct Style
    {
        juce::Colour mTextColour{0u};
        juce::Colour mBackgroundColour{0u};
        juce::Colour mButtonHoverColour{0u}; ///< transparent white: none
        juce::Font mFont;
        float mTextBoxFontSize = 0.0f; ///< points; 0: the font's own
        float mButtonFontSize = 0.0f;
    };

    /// One missing sample as the popup shows it.
    struct Row
    {
        std::int32_t mSampleId;
        std::string mPath;
    };

    SampleMissingPopup(const std::string& name, Style style, bool copyNoRelocate);
    ~SampleMissingPopup() override;

    /// The popup of a "sample-missing-popup" element. Throws CException for another title and
    /// for "sample-font" without both sizes.
    static SampleMissingPopup* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// Listens to the source (once) and records its sample ids.
    void AttachToSamplesManager(IMissingSampleSource* source) override;

    // ---- IMissingSampleSource::IListener ----
    /// Statuses 0, 7 and 9 remove the sample's row (the last closes the popup); the others add
    /// or update it (and open the popup).
    void SampleResolved(std::int32_t sampleId, std::int32_t status, const std::string& path) override;
    void SampleSourceDeleted(IMissingSampleSource* source) override;
    void SampleSourceReplaced(IMissingSampleSource* previous, IMissingSampleSource* next) override;

    // ---- component ----
    /// Needs the top and bottom parts and the "Ok" button; takes the proportions of the load width.
    void UpdateAfterChildrenLoading() override;
    /// The height follows the rows; the rows are laid out between the top and bottom parts.
    void UpdateChildrenBounds() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /// Runs the locate step for a row now (the click posts it as a message).
    void Locate(std::int32_t sampleId, const std::string& missingPath);

    const std::vector<Row>& GetRows() const noexcept { return mRows; }
    IButton* GetRowButton(std::size_t index) const;
    TextBox* GetRowTextBox(std::size_t index) const;
    bool IsCopyNoRelocate() const noexcept { return mCopyNoRelocate; }

    /// The file "Reimport" points the sample at: `chosen` copied into the missing path's folder
    /// (through a temporary file renamed over the destination), or `chosen` itself when that
    /// folder may not be written (relative, with ".."), when the copy fails, or when nothing was
    /// chosen. The file already in place is not copied again.
    static std::filesystem::path ReimportedPath(const std::filesystem::path& missingPath,
                                                const std::filesystem::path& chosen);

private:
    void handleMessage(const juce::Message& message) override;
    void AddOrUpdateRow(std::int32_t sampleId, const std::string& path);
    void RemoveRow(std::int32_t sampleId);
    /// The height of n rows and both parts at the current width.
    int HeightForRows() const;
    IMissingSampleSource* SourceOf(std::int32_t sampleId) const;
    void ForgetSource(IMissingSampleSource* source);

    struct SourceRecord
    {
        IMissingSampleSource* mSource;
        std::vector<std::int32_t> mSampleIds;
    };

    bool mCopyNoRelocate;
    Style mStyle;
    std::vector<Row> mRows;
    std::vector<std::unique_ptr<IButton>> mRowButtons;
    std::vector<std::unique_ptr<TextBox>> mRowTextBoxes;
    std::vector<SourceRecord> mSources;
    float mTopFraction = 0.0f;
    float mBottomFraction = 0.0f;
    float mRowFraction = 0.0f;
    float mTextBoxFontFraction = 1.0f;
    float mButtonFontFraction = 1.0f;
    DeclarativeUI::SmartComponent* mTop = nullptr;
    DeclarativeUI::SmartComponent* mBottom = nullptr;
    ButtonBase* mOkButton = nullptr;
    bool mResizing = false;
    bool mLoaded = false;
    /// Set by every status notice: tells the locate step whether the manager reported its load.
    bool mNotified = false;
};

/// The "sample-missing-popup" row of the tag table.
void AddSampleMissingPopupWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
