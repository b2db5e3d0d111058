#pragma once

// The soft keyboard ("soft-keyboard"): keys laid out by code from two template buttons, one
// parameter per key position. A press sets the key's parameter to velocity / 127 and the
// release sets it back to 0; the controller turns those values into notes. A key shows pressed
// whenever its parameter is above 0, whoever set it. SoftKeyboardWithImages is the older form
// that draws its two templates itself from four images. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IKeyboard.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

class IButton;

class SoftKeyboard : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::IKeyboard
{
public:
    static constexpr const char* kTag = "soft-keyboard";

    SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& ids, int keyCount);
    ~SoftKeyboard() override;

    /// The widget of a "soft-keyboard" element: "param" (the first key's parameter), "nb-keys"
    /// (required), "nb-keys-handled" (the number of parameters, default "nb-keys"). A node with
    /// "white-pressed" is the older description and makes a SoftKeyboardWithImages.
    static std::unique_ptr<SoftKeyboard> Create(const XmlNode* element, const std::string& title,
                                                DeclarativeUI::SShared& shared);

    /// "first-midi-note" (required), "start-note-offset", "stretch".
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// Builds the keys from the templates.
    void UpdateAfterChildrenLoading() override;
    /// The keys keep their layout; the container is scaled to the keyboard's size.
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    int VelocityFromPosition(bool blackKey, bool noAdjustment, int y, int height) override;

    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /// Shifts which parameters the keys play; lit keys are shown again for the new shift.
    void SetStartNoteOffset(int offset);

    int GetKeyCount() const noexcept { return mKeyCount; }
    int GetFirstMidiNote() const noexcept { return mFirstMidiNote; }
    int GetStartNoteOffset() const noexcept { return mStartNoteOffset; }
    /// The key of index `index` (0 = lowest), or null before the keys are built.
    IButton* GetKey(int index) const;
    DeclarativeUI::SmartComponent* GetKeysContainer() const noexcept { return mKeysContainer.get(); }

protected:
    void SetTemplates(IButton* whiteTemplate, IButton* blackTemplate) noexcept
    {
        mWhiteTemplate = whiteTemplate;
        mBlackTemplate = blackTemplate;
    }
    /// The number of white notes among the keys, without the start note offset.
    int CountWhiteKeys() const noexcept;

private:
    /// Whether key `index` plays a black note; the note is summed in 64 bits (only its pitch
    /// class counts).
    bool IsBlackKeyIndex(int index) const noexcept
    {
        const std::int64_t note = std::int64_t{mFirstMidiNote} + mStartNoteOffset + index;
        return IsBlackKey(static_cast<int>(note % 12));
    }
    void BuildKeys();
    /// Key index of a key button; -1 for anything else.
    int KeyIndexOf(const DeclarativeUI::SmartComponent* component) const;
    /// The key under a point of the container: black keys first (with their own hit test).
    int KeyIndexAt(juce::Point<int> containerPoint) const;
    /// Writes a key position's parameter inside the press's gesture.
    void WriteKey(int keyIndex, float value);
    /// Shows key `index` pressed or released (only when it changes).
    void ShowKey(int index, bool pressed);
    /// The key index that parameter list entry `entryIndex` drives, -1 when none.
    int KeyIndexOfEntry(int entryIndex) const noexcept;

    IButton* mWhiteTemplate = nullptr;
    IButton* mBlackTemplate = nullptr;
    std::unique_ptr<DeclarativeUI::SmartComponent> mKeysContainer;
    std::map<const DeclarativeUI::SmartComponent*, int> mKeyIndices;
    int mFirstMidiNote = 0;
    int mStartNoteOffset = 0;
    int mKeyCount = 0;
    /// Key where a press began -> key it sounds (-1: none).
    std::map<int, int> mHeldNotes;
    bool mStretch = true;
};

/// The older soft keyboard: its two templates come from "white-pressed", "white-released",
/// "black-pressed" and "black-released", sized to the keyboard ("white-margin" narrows the
/// white key).
class SoftKeyboardWithImages : public SoftKeyboard
{
public:
    using SoftKeyboard::SoftKeyboard;
    ~SoftKeyboardWithImages() override;

    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;

private:
    void BuildTemplates();

    /// The image files as the attributes name them, by image key.
    std::map<std::string, std::string> mImageFiles;
    int mWhiteMargin = 0;
};

/// Adds the keyboard and note-range rows ("soft-keyboard", "keyboard", ...) to a builder's tag table.
void AddKeyboardsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
