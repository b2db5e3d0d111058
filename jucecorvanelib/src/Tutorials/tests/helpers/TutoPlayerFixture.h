/*
 * Runs a real TutorialAction against a complete GUI held in memory. The constructor prepares the
 * folder, WriteTutorial fills it, and Build makes a new builder, parameter table and GUI, after
 * which Player, Get and PressPopupButton drive the result. Logged and the recorded preferences
 * show what happened. A further Build throws the previous GUI away, so references taken from
 * Player or Get must be fetched again.
 */
#pragma once

// A small editor for the tutorial player: the overlay, the main panel with the list, the text
// box and the text display in its viewport, the title, the two message popups and a recording
// slot element "Rec" (slots t0 to t12, one per signature), built by the widget test builder
// over a preset manager whose preferences live in memory. The tutorials are written below a
// temporary resources folder (with the shipped fonts) before Build().

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SignalsTestElement.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Tutorials/TutoFocusComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutoListComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoTextDisplay.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "jucecorvanelib/src/Tutorials/TutorialWidgets.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// Preferences in memory; every write is recorded with its save flag.
class PrefsPresetManager : public IPresetManager
{
public:
    // An unknown name leaves `value` untouched and gives false; Pref relies on that for its
    // default.
    bool GetPrefValue(const std::string& name, float& value, std::int32_t section) const override
    {
        const auto it = mPrefs.find({name, section});
        if (it == mPrefs.end())
            return false;
        value = it->second;
        return true;
    }
    // Name and section together form the key, so the same name in two sections is two preferences.
    // The save flag stores nothing extra here, it is only counted.
    void SetPrefValue(const std::string& name, float value, bool save, std::int32_t section) override
    {
        mPrefs[{name, section}] = value;
        if (save)
            ++mSaves;
    }
    // Looks in section 0 only; -1 means the preference was never written there.
    float Pref(const std::string& name) const
    {
        float value = -1.0f;
        GetPrefValue(name, value, 0);
        return value;
    }
    std::map<std::pair<std::string, std::int32_t>, float> mPrefs;
    int mSaves = 0;
};

/// The slot element the tutorials' signals aim at.
class RecordingSlots : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::test::TestElement
{
public:
    // The listener's name equals the key Build registers it under, and it is what a tutorial
    // writes as a signal's "dest".
    RecordingSlots() : ISmartComponentListener("Rec") {}
};

// Spliced into both the list and the text display, so the two read identical styles. The four
// differ in size and colour, which lets a test tell which one was applied.
inline const char* kTutoStyles = R"(
    <maintitle font="DejaVu Sans" fontsize="20" text-color="#FFFFFFFF" text-y="6" text-x="2"/>
    <header font="DejaVu Sans" fontsize="14" text-color="#FFC0C0C0" text-y="4" text-x="3" uppercase="1"/>
    <body font="DejaVu Sans" fontsize="12" text-color="#FF80FF80" text-y="2" text-x="5"/>
    <tips font="DejaVu Sans" fontsize="10" text-color="#FFFFFF00" text-y="3" text-x="0"/>)";

class TutoPlayerFixture : public ::testing::Test
{
protected:
    // Ids of the rows Build adds to the fake parameter table. They stay clear of 101, the
    // parameter of the player element itself.
    static constexpr std::int32_t kFiveItemsId = 103;
    static constexpr std::int32_t kOneItemId = 104;
    static constexpr std::int32_t kRangedId = 105;

    TutoPlayerFixture() : mLog({"gui", "TutoEditor"})
    {
        UseTreeWithShippedFonts(mTree);
        std::filesystem::create_directories(mTree.Path(kTutorialsSubfolder));
        mRoot.setSize(400, 300);
    }
    ~TutoPlayerFixture() override
    {
        // Members die in reverse order of declaration, which would take mBuilder before mRoot.
        // Deleting the components first lets them go while the builder and its shared state still
        // exist.
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    void WriteTutorial(const std::string& name, const std::string& body) const
    {
        // The file name becomes the tutorial's name, and `body` goes in as raw XML, so special
        // characters must already be escaped.
        mTree.Touch(TutoPath(name),
                    "<rootnode>" + body + "</rootnode>");
    }

    /// The names of a folder's entries, sorted.
    static std::vector<std::string> FolderEntries(const std::string& folder)
    {
        // A directory iterator has no defined order, hence the sort. Subfolders are listed by name
        // but not entered, and a missing folder throws.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Relative to the temporary tree, not absolute: "Intro" gives the tutorials subfolder followed
    // by "/Intro.xml".
    std::string TutoPath(const std::string& name) const
    {
        return std::string(kTutorialsSubfolder) + "/" + name + ".xml";
    }

    /// The fixture GUI; `extra` goes into the root's components, `actionAttributes` on the player.
    static std::string GuiXml(const std::string& extra = {}, const std::string& actionAttributes = {})
    {
        // Both arguments are pasted in as text. `extra` must be whole elements and comes after the
        // popups; `actionAttributes` must be complete name="value" pairs, since it lands inside
        // the player's tag. The titles are the names under which the player and the tests look the
        // components up.
        return std::string("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">") +
               R"(<smartcomponent title="Tutorial_Main" x="0" y="0" w="400" h="300" hide="1">
                    <tuto-list title="Tuto_List" x="0" y="0" w="200" h="100">)" +
               kTutoStyles + R"(</tuto-list>
                    <smartcomponent title="tuto_TextBox" x="200" y="0" w="200" h="200">
                      <label title="tuto_TextBox_Steps" x="0" y="0" w="50" h="20"/>
                      <ibutton title="tuto_TextBox_Close" x="50" y="0" w="50" h="20" text="Close"/>
                      <ibutton title="tuto_TextBox_Next" x="100" y="0" w="50" h="20" text="Next"/>
                      <ibutton title="tuto_TextBox_Prev" x="150" y="0" w="50" h="20" text="Prev"/>
                      <zoomablecomponent title="Tuto Text Viewport" x="0" y="20" w="200" h="180"
                                         attached_comp="Tutorial_TextDisplay" zooming="0">
                        <tuto_text_display title="Tutorial_TextDisplay" x="0" y="0" w="180" h="10">)" +
               kTutoStyles + R"(</tuto_text_display>
                      </zoomablecomponent>
                    </smartcomponent>
                    <label title="Tutorial_Title" x="0" y="280" w="200" h="20"/>
                  </smartcomponent>
                  <tuto_focus_component title="Tutorial_Focus" x="0" y="0" w="400" h="300" hide="1"/>)" +
               PopupXml("MessagePopup") + PopupXml("First Start MessagePopup") + extra +
               "</components><actions><tuto_action title=\"Tutorial\" param=\"101\" " + actionAttributes +
               "/></actions></rootnode>";
    }

    static std::string PopupXml(const std::string& name)
    {
        // The children's titles are built from the popup's own, so "First Start MessagePopup" gets
        // "First Start MessagePopup Buttons 1". Two popups can therefore live in one GUI without
        // sharing a name.
        return "<message-popup title=\"" + name +
               R"(" x="50" y="40" w="300" h="200" hide="1">
                 <label title=")" + name + R"( Title" x="50" y="10" w="200" h="30"/>
                 <label title=")" + name + R"( Title Icon" x="10" y="10" w="30" h="30"/>
                 <label title=")" + name + R"( Message" x="10" y="50" w="280" h="100" text-font="DejaVu Sans"
                        text-fontsize="14" text-multiline="1"/>
                 <ibutton title=")" + name + R"( Buttons 1" x="20" y="160" w="80" h="30"/>
                 <ibutton title=")" + name + R"( Buttons 2" x="110" y="160" w="80" h="30"/>
               </message-popup>)";
    }

    /// Builds the GUI (the welcome already shown unless the preferences were set before).
    bool Build(const std::string& extra = {}, const std::string& actionAttributes = {})
    {
        // On a second call the old components must go before the assignment below destroys the
        // builder they came from.
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mManager, nullptr, &mRoot, 0u);
        AddTutorialCreators(*mBuilder);
        // A discrete parameter of five items for the plain values.
        mBuilder->mTable.mRows[kFiveItemsId] = {DeclarativeUI::FakeParameter::Kind::Discrete, "Five", 5, 0.0f, 0.0f, {}};
        // With a single item there is no span between first and last, the edge case when a plain
        // value is turned into a normalised one.
        mBuilder->mTable.mRows[kOneItemId] = {DeclarativeUI::FakeParameter::Kind::Discrete, "One", 1, 0.5f, 0.0f, {}};
        // A continuous parameter over 0..200, linear.
        mBuilder->mTable.mRows[kRangedId] = {DeclarativeUI::FakeParameter::Kind::Continuous, "Ranged", 0, 0.5f, 0.0f, {}};
        // A mapped value of 50 thus sits at 0.25 of the range, and 200 at its end.
        mBuilder->mTable.mMappings[kRangedId] = MappingTools::PotardMapper(0.0f, 200.0f, MappingTools::kMappingLinear, 1.0f);
        // Must happen before BuildText, because the player chooses its prompt from these values
        // once the GUI is loaded. 3 is TutorialAction::kPromptShown. Writing without the save flag
        // keeps mSaves at 0, so it counts only later writes.
        if (!mKeepPrefs)
        {
            mManager.SetPrefValue("StartTutoOnLaunch", 0.0f, false, 0);
            mManager.SetPrefValue("StartNewsTuto", 3.0f, false, 0);
        }
        mBuilt = mBuilder->BuildText(GuiXml(extra, actionAttributes));
        // The builder owns its actions, the recording one too.
        if (mBuilt)
        {
            // Made anew for each successful build and deleted with the builder, so mRec must not
            // be used across two Build calls.
            mRec = new RecordingSlots;
            mBuilder->GetShared().mActions.emplace("Rec", mRec);
        }
        return mBuilt;
    }

    TutorialAction& Player()
    {
        auto& actions = mBuilder->GetShared().mActions;
        // A missing entry throws from at(); an entry of another type gives null and throws below.
        auto* player = dynamic_cast<TutorialAction*>(actions.at("Tutorial"));
        if (player == nullptr)
            throw std::runtime_error("no player");
        return *player;
    }
    template <class T> T& Get(const std::string& name)
    {
        // The cast yields null both for an unknown name and for a widget of another type, so the
        // two cases end in the same exception.
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    bool Logged(const std::string& operation, const std::string& message)
    {
        // Matches errors on the "gui" channel only; messages of the "TutoEditor" channel have to
        // be looked up in mLog directly.
        return mLog.HasLocatedMessage("gui", CLog::kError, operation, message);
    }
    /// Presses a popup's button (0 or 1).
    void PressPopupButton(const std::string& popup, int index)
    {
        // Calls the popup's click handler directly, so neither a mouse event nor a visible popup
        // is needed.
        Get<MessagePopup>(popup).OnButtonClicked(Get<MessagePopup>(popup).GetButtonComponent(index));
    }

    // The order of declaration matters: the builder holds pointers to mManager and mRoot, which
    // are declared before it and so outlive it.
    TempTree mTree;
    LogCapture mLog;
    PrefsPresetManager mManager;
    // Set to true before Build when a test has written its own preferences; otherwise Build
    // overwrites the two prompt values.
    bool mKeepPrefs = false;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    RecordingSlots* mRec = nullptr;
    bool mBuilt = false;
};

} // namespace Corvane::JuceCorvaneLib::test
