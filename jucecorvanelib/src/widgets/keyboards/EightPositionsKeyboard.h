#pragma once

// The eight-position keyboard ("eight-positions-keyboard"): a bitmap keyboard for keyboards drawn
// in perspective, where each key has up to eight pictures chosen by its own state and the state
// of the keys just below it (see EightPositionsKeyboardKey). The pictures come from one folder per
// key ("key_<note>", files "[lower_]pos_<1..8>_x_<x>") beside an "info.txt" that marks the folder.
// Keys play like the bitmap keyboard's: velocity / 127 on press, 0 on release, lit while their
// parameter is above 0. All keys live in an inner component scaled as a whole to the keyboard's
// width. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IKeyboard.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/keyboards/MouseHeldNotes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

namespace Corvane::JuceCorvaneLib
{

class EightPositionsKeyboardKey;

class EightPositionsKeyboard : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::ISmartComponentListener,
                               public DeclarativeUI::IKeyboard
{
public:
    static constexpr const char* kTag = "eight-positions-keyboard";
    static constexpr int kPositions = 8;

    /// Reads and checks the key folders; throws CException on a bad name, a position outside
    /// 1..8, a missing "info.txt", a count other than `keyCount` or a lowest note other than
    /// `firstNote`.
    EightPositionsKeyboard(const std::string& name, const std::string& folder, std::int32_t firstParamId,
                           int firstNote, int keyCount, DeclarativeUI::IParameterControllerGenerator* generator,
                           float zoom, bool transparency);
    ~EightPositionsKeyboard() override;

    static std::unique_ptr<EightPositionsKeyboard> Create(const XmlNode* element, const std::string& title,
                                                          DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAsynchronouslyAtTheEnd() override;
    void UpdateChildrenBounds() override;
    void RefreshLayout() override;
    int VelocityFromPosition(bool blackKey, bool noAdjustment, int y, int height) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;

    void NoteOnMouse(int note, int velocity, int parentKey);
    void NoteOffMouse(int parentKey);

    void SetBlackKeyHeight(int height) noexcept { mBlackKeyHeight = height; }
    EightPositionsKeyboardKey* GetKey(int note) const;
    EightPositionsKeyboardKey* GetLowerKey(int note) const;
    int GetKeyCount() const noexcept { return static_cast<int>(mKeys.size()); }
    int GetSoundingNote(int parentKey) const;
    float GetFitRatio() const noexcept { return mFitRatio; }
    float GetBlackKeyRatio() const noexcept { return mBlackKeyRatio; }
    DeclarativeUI::SmartComponent& GetTransformedComponent() noexcept { return mTransformed; }

private:
    struct KeyRecord
    {
        std::array<std::string, kPositions> mLowerPaths, mUpperPaths;
        std::array<int, kPositions> mX{}, mUpperWidth{}, mLowerHeight{}, mUpperHeight{};
        EightPositionsKeyboardKey* mLower = nullptr;
        EightPositionsKeyboardKey* mUpper = nullptr;
    };
    void FillMapKeysInfos(const std::string& folder, int firstNote, int keyCount);
    void UnregisterKeys();
    void Layout();
    void UpdateKeyPositions(int note);
    EightPositionsKeyboardKey* KeyOf(DeclarativeUI::SmartComponent* component) const;
    void MeasureBlackKeyRatio(const EightPositionsKeyboardKey& key);
    int VelocityIn(const EightPositionsKeyboardKey& key, int y);

    DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
    std::map<int, KeyRecord> mKeys;
    MouseHeldNotes mHeldNotes;
    std::int32_t mFirstParamId = -1;
    int mFirstNote = 0;
    bool mTransparency = false;
    float mFitRatio = 1.0f;
    float mZoom = 1.0f;
    int mContentWidth = -1;
    DeclarativeUI::SmartComponent mTransformed;
    float mBlackKeyRatio = 1.0f;
    bool mBlackKeyRatioMeasured = false;
    int mBlackKeyHeight = 0;
};

} // namespace Corvane::JuceCorvaneLib
