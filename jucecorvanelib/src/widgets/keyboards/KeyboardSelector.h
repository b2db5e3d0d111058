#pragma once

// The keyboard selector ("keyboardselector"): a self-drawn keyboard of up to 128 keys on which
// the user picks an active zone (first and last note), optionally a root note and low and high
// fade regions, all kept in parameters as note / 127. With "is-real-kbd" it is a playable
// keyboard instead: each displayed key drives a pressed-state parameter of its own. Message
// thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
}

namespace Corvane::JuceCorvaneLib
{

/// The selector's look and behaviour, read from its element.
struct KeyboardSelectorAttributes
{
    std::uint8_t mNbKeys = 0;
    std::uint8_t mFirstKey = 0;
    float mBlackHeight = 0.5f;
    float mBlackWidth = 0.7f;
    std::uint32_t mBlackInnerReduction = 1;
    bool mFillBlackNotes = true;
    bool mBlackActiveContour = true;
    juce::Colour mWhiteInactive, mWhiteActive, mBlackInactive, mBlackActive;
    juce::Colour mWhitePressedActive, mWhitePressedInactive, mBlackPressedActive, mBlackPressedInactive;
    juce::Colour mRootInactive, mRootActive;
    juce::Colour mCBorder{0x00000000u};
    juce::Colour mFading{0x00FFFFFFu};
    juce::Colour mFadingBar{0x00FFFFFFu};
    bool mRealKeyboard = false;
    bool mHideWhenAllAvailable = false;
    bool mMouseInteraction = true;
    bool mConstantSpacing = false;

    /// Reads the element; throws CException with the component name in front of the texts.
    static KeyboardSelectorAttributes Read(const XmlNode* element, const std::string& name,
                                           DeclarativeUI::SShared& shared);
};

class KeyboardSelector : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public KeyboardSelectorAttributes
{
public:
    static constexpr const char* kTag = "keyboardselector";
    enum Role : int
    {
        kFirstNote = 0,
        kLastNote,
        kRootNote,
        kLowFading,
        kHighFading,
        kNotePressed,
        kRoleCount
    };
    /// What the mouse acts on in the zone mode.
    enum Target : int
    {
        kLowEdge = 0,
        kHighEdge = 1,
        kRootMarker = 2,
        kLowFade = 3,
        kHighFade = 4,
        kWholeZone = 7
    };

    /// Checks the attributes and the parameter roles (CException with the name in front).
    KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     DeclarativeUI::ParamListInfo&& parameters, const KeyboardSelectorAttributes& attributes);
    ~KeyboardSelector() override;

    static std::unique_ptr<KeyboardSelector> Create(const XmlNode* element, const std::string& title,
                                                    DeclarativeUI::SShared& shared);

    void DrawComponent(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void InitAfterAllGUILoaded() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    void SetActiveZone(int first, int last);

    int GetZoneFirst() const noexcept { return mZoneFirst; }
    int GetZoneLast() const noexcept { return mZoneLast; }
    int GetLowFadeEnd() const noexcept { return mLowFadeEnd; }
    int GetHighFadeStart() const noexcept { return mHighFadeStart; }
    int GetRoot() const noexcept { return mRoot; }
    int GetTarget() const noexcept { return mTarget; }
    int GetPlayedKey() const noexcept { return mPlayedKey; }
    bool IsNotePressed(int note) const { return note >= 0 && note < 128 && mPressed.test(static_cast<std::size_t>(note)); }
    juce::Rectangle<int> GetKeyBounds(int note) const { return mKeyBounds[static_cast<std::size_t>(note & 127)]; }
    juce::Rectangle<int> GetRootMarkerBounds() const noexcept { return mRootMarker; }
    /// The note under an x: a key of the displayed range, or first key + key count past it.
    int NoteAt(int x) const;

protected:
    virtual void LayoutKeys();
    virtual void LayoutRootMarker();
    virtual void DrawWhiteKeys(juce::Graphics& g);
    virtual void DrawBlackKeys(juce::Graphics& g);
    virtual void DrawRootMarker(juce::Graphics& g);
    virtual void DrawFading(juce::Graphics& g);

private:
    KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     bool notePressedLast, DeclarativeUI::ParamListInfo&& parameters,
                     const KeyboardSelectorAttributes& attributes);
    std::int32_t RoleId(int role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    /// Internal parameters have negative ids; only -1 means "not given".
    bool Bound(int role) const { return RoleId(role) != -1; }
    int LastDisplayed() const noexcept { return mFirstKey + mNbKeys - 1; }
    bool InZone(int note) const noexcept { return note >= mZoneFirst && note <= mZoneLast; }
    float KeyAreaHeight() const { return (1.0f - mFadeBarFraction) * static_cast<float>(getHeight()); }
    int NoteOfRole(int role, int fallback);
    /// Writes a note value (note / 127) to a role's parameter with notification.
    void WriteRole(int role, float value, bool notify = true);
    void ApplyFading(int role);
    int HitTest(juce::Point<int> point);
    void ApplyCursor();
    void ActOnMouse(juce::Point<int> point, bool dragging);
    void PlayNote(int note);

    std::int32_t mApplying = -1;
    int mZoneFirst = 0, mZoneLast = 127, mLowFadeEnd = 0, mHighFadeStart = 127, mRoot = 255;
    int mWhiteKeyCount = 0;
    int mTarget = 0;
    bool mZoneMoveArmed = false;
    int mZoneMoveReference = 0;
    float mFadeBarFraction = 0.0f;
    std::bitset<128> mPressed;
    int mPlayedKey = 255;
    std::array<juce::Rectangle<int>, 128> mKeyBounds{};
    juce::Rectangle<int> mRootMarker;
    boost::signals2::signal<void(int, int)> mActiveZoneDragged;
    boost::signals2::signal<void(int)> mRootNoteDragged;
};

} // namespace Corvane::JuceCorvaneLib
