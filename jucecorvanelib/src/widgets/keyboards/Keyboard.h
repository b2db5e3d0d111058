#pragma once

// The bitmap keyboard ("keyboard"): one picture per key and state, read from an image folder
// whose file names carry the note and the key's x. Each key is a KeyboardKey bound to its own
// parameter (the first key to "param", the next ones to the following ids). A press writes
// velocity / 127 to the key's parameter, the release 0; the controller turns those values into
// notes, and a key shows pressed whenever its parameter is above 0. Two-part keys (a top and a
// bottom picture per key, for keyboards drawn in perspective) glide with a margin so that a
// pointer resting on a seam does not retrigger. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IKeyboard.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/keyboards/MouseHeldNotes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

namespace Corvane::JuceCorvaneLib
{

class KeyboardKey;

class Keyboard : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::ISmartComponentListener,
                 public DeclarativeUI::IKeyboard
{
public:
    static constexpr const char* kTag = "keyboard";

    struct Settings
    {
        float mXScale = 1.0f;      ///< "scale-keys-pos-x"
        bool mTransparency = false; ///< "transparency"
        bool mAdjustSpacing = false; ///< "adjust-spacing"
        int mMinimalSpacing = 0;    ///< "minimal-spacing"
        int mDragMargin = 10;       ///< "drag-margin", unscaled pixels
        bool mOnly200pImages = true; ///< "only-200p-images"
    };

    /// Reads and checks the key pictures of `folder`; throws CException on a badly named file,
    /// a count other than `keyCount` or a lowest note other than `firstNote`.
    Keyboard(const std::string& name, const std::string& folder, std::int32_t firstParamId, int firstNote,
             int keyCount, DeclarativeUI::IParameterControllerGenerator* generator, const Settings& settings);
    ~Keyboard() override;

    static std::unique_ptr<Keyboard> Create(const XmlNode* element, const std::string& title,
                                            DeclarativeUI::SShared& shared);

    /// Builds the keys (again on each call, the old ones removed first).
    void InitAsynchronouslyAtTheEnd() override;
    /// The base layout, then every key sized to the keyboard's height.
    void UpdateChildrenBounds() override;
    /// Black keys are shorter: their ratio counts double.
    int VelocityFromPosition(bool blackKey, bool noAdjustment, int y, int height) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;

    /// Plays `note` for the press that began on `parentKey`; a note without a key only logs.
    void NoteOnMouse(unsigned note, int velocity, unsigned parentKey);
    /// Releases the note that the press begun on `parentKey` sounds.
    void NoteOffMouse(unsigned parentKey);

    /// The whole key (or top part) of a note; null when none.
    KeyboardKey* GetKey(int note) const;
    KeyboardKey* GetBottomKey(int note) const;
    bool HasTwoPartKeys() const noexcept { return mTwoPartKeys; }
    int GetKeyCount() const noexcept { return static_cast<int>(mKeys.size()); }
    /// The note a press begun on `parentKey` sounds; -1 when no press is held there.
    int GetSoundingNote(unsigned parentKey) const;

private:
    struct KeyRecord
    {
        std::string mPressedTop, mPressedBottom;
        int mPressedXFromName = 0;
        std::string mReleasedTop, mReleasedBottom;
        int mReleasedXFromName = 0;
        KeyboardKey* mKey = nullptr;
        KeyboardKey* mBottom = nullptr;
        int mPressedX = 0, mReleasedX = 0;
        int mPressedWidth = 0, mPressedHeight = 0, mReleasedWidth = 0, mReleasedHeight = 0;
    };
    void ReadKeyImages(const std::string& folder, const std::string& prefix, int keyCount);
    void UnregisterKeys();
    void ApplyKeyGeometry(const KeyRecord& record, bool pressed);
    void UpdateKeyGeometry();
    void FixTwoPartStacking();
    void GlideToKey(unsigned parentKey, int from, KeyboardKey& target, int y);
    KeyboardKey* KeyOf(DeclarativeUI::SmartComponent* component) const;

    DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
    std::map<int, KeyRecord> mKeys;
    MouseHeldNotes mHeldNotes;
    std::int32_t mFirstParamId = -1;
    int mFirstNote = 0;
    int mXOffset = 0;
    Settings mSettings;
    bool mTwoPartKeys = false;
};

} // namespace Corvane::JuceCorvaneLib
