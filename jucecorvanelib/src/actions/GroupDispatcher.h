#pragma once

// Numbered groups of controls (1 to 4; 0 is none). "group_dispatcher" is the editor side: in
// edit mode a click on a control puts its group parameter into the current group or takes it
// out, the controls are bordered in their group's colour, and signals say when a group becomes
// empty or not. "view_linked_group" is the effect side: the parameters of one group follow a
// change of any of them, by its value or by the same amount, unless suspended by a slot or a
// held modifier key. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class GroupDispatcher : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Signals,
                        public DeclarativeUI::Slots
{
public:
    static constexpr int kGroupCount = 5;
    static constexpr std::array<std::uint32_t, kGroupCount> kGroupColours{0xFF5E5E62u, 0xFF28C897u, 0xFFEC9CF9u,
                                                                          0xFF46C6F5u, 0xFFFF9187u};
    static constexpr std::uint32_t kUngroupedColour = 0xFF5E5E62u;
    static constexpr std::uint32_t kUngroupedEditColour = 0xFFFFFFFFu;
    /// Grouped components keep the border thickness they were built with (a fixed negative
    /// thickness would hide the group's colour).
    static constexpr float kUngroupedThickness = 2.0f;

    struct GroupEntry
    {
        std::int32_t paramId = -1;
        std::vector<DeclarativeUI::SmartComponent*> components;
    };

    GroupDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    std::vector<GroupEntry> entries);

    static GroupDispatcher* Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void SetCurrentGroup(int group);
    void ClearGroup(int group);
    void SetEditMode(bool on);
    void RefreshGroup(int entry);
    void RefreshEmptiness();

    int GetGroupCount(int group) const { return mGroupCounts.at(static_cast<std::size_t>(group)); }
    int GetCurrentGroup() const noexcept { return mCurrentGroup; }
    bool IsEditMode() const noexcept { return mEditMode; }

private:
    /// False, with an error line, for a number outside the five groups.
    bool IsGroup(int group, const char* where) const;
    int GroupOf(const GroupEntry& entry);
    void RefreshEditMode();

    /// The border thickness of a component in a group.
    float GroupedThickness(const DeclarativeUI::SmartComponent* component) const;

    std::vector<GroupEntry> mEntries;
    std::map<const DeclarativeUI::SmartComponent*, float> mOwnThickness;
    std::array<int, kGroupCount> mGroupCounts{};
    int mCurrentGroup = 0;
    bool mEditMode = false;
    bool mRecounted = false; // set by each recount, so a click knows its write was counted
    boost::signals2::signal<void(int, int)> mGroupChanged;
    boost::signals2::signal<void(int)> mSelectGroup;
    boost::signals2::signal<void(int)> mGroupIsNonEmpty;
    boost::signals2::signal<void(int)> mGroupIsEmpty;
};

class ViewLinkedGroup : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Slots
{
public:
    enum Mode : int
    {
        kCopy = 0,
        kOffset = 1
    };
    enum Modifier : int
    {
        kNoModifier = 0,
        kAlt = 1,
        kCtrlCmd = 2,
        kShift = 3
    };

    ViewLinkedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::int32_t>& ids, Mode mode, Modifier suspendModifier);

    static ViewLinkedGroup* Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;

    void ChangeGroupValue(int position, int group);
    void SuspendLinks(int value) noexcept { mSuspended = value > 0; }

private:
    struct Link
    {
        std::int32_t paramId;
        int group = 0;
    };
    struct Offset
    {
        std::int32_t paramId;
        float stored;
    };

    bool IsModifierHeld() const;
    float ValueOf(std::int32_t id) { return GetParameterController(id).GetNormalizedValue(); }

    Mode mMode;
    std::vector<Link> mLinks;
    std::vector<Offset> mOffsets;
    Modifier mSuspendModifier;
    bool mSuspended = false;
    bool mUpdating = false;
};

} // namespace Corvane::JuceCorvaneLib
