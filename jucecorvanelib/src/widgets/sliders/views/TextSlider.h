#pragma once

// The value field ("textslider"): the value written as text (a fixed text per value, the
// parameter's own text, the item name or the number, with prefix and unit), dragged like any
// slider, and typed in from the keyboard through a hidden single-line editor shown over the
// value once a number key is pressed. It can draw a thin value bar along its bottom edge, a
// second parameter's value as a marker text in its lower half, a fuzzy feedback range and an
// arrow glyph at its right end. Message thread only.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TextSlider : public ISlider, public juce::TextEditor::Listener
{
public:
    /// The characters a typed number may hold.
    static constexpr const char* kNumberCharacters = "-0.123456789";
    /// A still click longer than this opens the editor ("show-text-editor-on-click").
    static constexpr juce::int64 kSlowClickMs = 133;

    enum ItemOrder : int
    {
        kNoOrder = 0,
        kAscending = 1,
        kDescending = 2
    };

    TextSlider(const std::string& name, const ISliderAttribute& settings,
               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~TextSlider() override;

    // ---- component and slider overrides ----
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseMagnify(const juce::MouseEvent& event, float scaleFactor) override;
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    /// Slots, cursor, the editor's restriction and looks, the item analysis and the text area.
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    /// "text-color-hover" where the hover text colour is still the normal one.
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// "textslider": the slider's entries and the eight display settings.
    const AttributesDescription& GetAttributesDescription() const override;
    void SetParamIdxToPaint(int index) override;
    void DrawSpan(juce::Graphics& g, float start, float span, juce::Colour base, juce::Colour overlay,
                  bool mirrored) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                    std::int32_t paramId) override;
    void DrawFeedback(juce::Graphics& g, const FeedbackRecord& record, juce::Colour colour, juce::Colour overlay,
                      std::int32_t paramId) override;
    /// Reads the view's attributes. Throws CException on a bad one.
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    /// A press while keyboard editable takes the keyboard focus; claims nothing.
    bool HandleMouseEvent(int type, const juce::MouseEvent& event, std::int32_t& paramId) override;
    /// Features take no mouse event while the press landed on the value text.
    bool CanFeaturesTakeMouse() const override { return !mPressedOnText; }
    /// Rebuilds the value text of the painted parameter.
    void UpdateViewFromModel(std::int32_t paramId) override;

    // ---- the editor's listener ----
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    /// Focus corners, arrow glyph, then the background colour pass.
    void DrawValueText(juce::Graphics& g);
    /// Shows or hides the editor; hiding clears it and drops the keyboard-focus flag.
    void SetEditorShown(bool shown);
    /// Whether the painted parameter's item names are all numbers, and in which order.
    void AnalyseItemTexts();
    /// Leaves room for the arrow glyph at the right end.
    void LayoutTextArea();
    /// The normalised value a typed number stands for; none when it matches no item.
    std::optional<float> ValueOfTypedNumber(float typed);

    juce::TextEditor& GetEditor() noexcept { return mEditor; }
    bool IsEditorShown() const noexcept { return mEditorShown; }
    bool HasKeyboardFocusFlag() const noexcept { return mKeyboardFocus; }
    bool AreItemNamesNumeric() const noexcept { return mItemNamesNumeric; }
    int GetItemOrder() const noexcept { return mItemOrder; }
    const std::map<float, std::string>& GetTextForValue() const noexcept { return mTextForValue; }

    bool mDisplayTooltip = false;
    bool mDisplayMapping = true;
    /// Set when the form of the value text changes, so the next update rebuilds an unchanged value.
    bool mTextFormChanged = false;
    bool mDisplayUnit = false;
    std::string mUnit;
    bool mDisplayParamText = false;
    bool mAdaptPrecision = false;
    bool mShowEditorOnClick = false;
    int mPrecisionDisplayed = 3;
    bool mKeyboardEditable = true;
    float mSpanHeight = 0.2f;
    bool mRoundedSpan = false;
    bool mBipolarSpanEqualThickness = false;
    bool mValueMarker = false;
    bool mFuzzyMarkerSpan = false;
    bool mDisplayArrows = false;
    juce::Colour mArrowsColour{0x00000000u};
    juce::Colour mArrowsHoverColour{0x00000000u};
    juce::Font mArrowsFont;
    std::string mArrowIcon;
    float mArrowsSize = -1.0f;
    std::string mTextPrefix;

private:
    /// Hides the editor on a press anywhere else while it listens to the desktop.
    class OutsidePressListener : public juce::MouseListener
    {
    public:
        explicit OutsidePressListener(TextSlider& owner) : mOwner(owner) {}
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        TextSlider& mOwner;
    };

    void SetCursorForEnablement();
    void DrawSpanBar(juce::Graphics& g, float thickness, float span);
    void StopListeningToDesktop();

    juce::TextEditor mEditor;
    OutsidePressListener mOutsidePresses{*this};
    bool mListeningToDesktop = false;
    bool mEditorShown = false;
    bool mKeyboardFocus = false;
    bool mItemNamesNumeric = false;
    int mItemOrder = kNoOrder;
    bool mPressedOnText = false;
    std::map<float, std::string> mTextForValue;
    std::vector<DeclarativeUI::ParamInfoRow> mTooltipRows;
};

} // namespace Corvane::JuceCorvaneLib
