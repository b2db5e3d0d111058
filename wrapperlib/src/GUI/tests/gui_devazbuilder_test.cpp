// The plug-in's GUI builder over a parameter manager of the tests: parameter names resolved in
// the builder's part slot, the strict and the lenient answer for unknown names, and the
// parameter listing written into a temporary desktop.

#include "wrapperlib/src/GUI/DevazUIBuilder.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "wrapperlib/src/GUI/DevazGuiParamController.h"
#include "wrapperlib/src/GUI/MidiViews/CorvaneToolbarMidiConfig.h"
#include "wrapperlib/src/GUI/ParamSelector.h"

#include "helpers/ActionsTestHarness.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlDocument.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::WrapperLib::ActionsTesting::FakeParamManager;
using Corvane::WrapperLib::ActionsTesting::TestInstrument;

namespace
{
/// A widget that records which parameters told it of a change.
class RecordingView : public JuceCorvaneLib::DeclarativeUI::SmartComponent,
                      public JuceCorvaneLib::DeclarativeUI::IViewControlled
{
public:
    // SmartComponent is the first base, so it is already constructed when this is passed to
    // IViewControlled. The view starts with no controller and no ids; a test binds it through the
    // builder.
    RecordingView() : SmartComponent("view"), IViewControlled(nullptr, std::vector<int32_t>{}, this) {}
    void UpdateViewFromModel(int32_t paramId) override { mUpdates.push_back(paramId); }
    std::vector<int32_t> mUpdates;
};

/// A manager that has no live parameter for one id of the instrument.
class UnregisteredParams : public FakeParamManager
{
public:
    ParamInterface& GetParam(ParamId id) override
    {
        // Throws for the one id set in mMissing and forwards other ids to the fake manager. The
        // listing test uses it to show that one failing lookup does not end the listing.
        if (id == mMissing)
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        return FakeParamManager::GetParam(id);
    }
    ParamId mMissing = kInvalidParamId;
};

class DevazBuilderTest : public ::testing::Test
{
protected:
    // The order of these calls fixes the ids that the listing test spells out: Cutoff and the
    // helper are numbers 0 and 1 of the normal range, Mode and Curve 0 and 1 of the internal
    // range.
    DevazBuilderTest()
    {
        mCutoff = mInstrument.AddFloat("Cutoff", false, 0.5f);
        mHelper = mInstrument.AddFloat("MIDI CC helper 3", false, 0.25f);
        mMode = mInstrument.AddDiscrete("Mode", true, {"A", "B"}, 0.5f);
        mInstrument.AddData("Curve", 4);
        // With the same instrument in each slot, a name resolves to ids that differ between slots
        // just by the slot's offset.
        for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
            mParams.mSlotInstruments[slot] = mInstrument.Id();
        mRoot.setSize(100, 100);
    }

    // The builder works on the fixture's root and parameter manager without owning them, so it
    // must not outlive the test. The slot goes to both the constructor and SetBackReferences, and
    // the two have to agree.
    std::unique_ptr<DevazUIBuilder> Builder(uint32_t slot)
    {
        auto builder = std::make_unique<DevazUIBuilder>(nullptr, nullptr, &mRoot, slot);
        builder->SetBackReferences(&mParams, nullptr, slot);
        return builder;
    }

    // Must precede mRoot: the component is then created after JUCE starts and destroyed before it
    // shuts down.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestInstrument mInstrument;
    FakeParamManager mParams;
    JuceCorvaneLib::DeclarativeUI::SmartComponent mRoot{"root"};
    ParamId mCutoff = kInvalidParamId;
    ParamId mHelper = kInvalidParamId;
    ParamId mMode = kInvalidParamId;
};

TEST_F(DevazBuilderTest, NamesResolveInThePartSlot)
{
    struct Case
    {
        uint32_t mSlot;
        const char* mName;
        bool mStrict;
        bool mInternalIn;
        int64_t mId;                ///< -2: expect the error instead
        bool mInternalOut;
        const char* mError;
    };
    // A 64-bit copy lets the table add slot offsets without narrowing. A slot adds 1000000 per
    // step, so Cutoff in slot 2 is 2000000 + cutoff.
    const int64_t cutoff = mCutoff;
    const Case cases[] = {
        {2, "Cutoff", true, false, 2000000 + cutoff, false, ""},
        {0, "Cutoff", false, true, cutoff, false, ""},
        {1, "Mode", true, false, AddSlotToParamId(mMode, 1), true, ""},
        {0, "cutoff", false, false, -1, false, ""}, // names are exact
        {0, "Cutof", true, false, -2, false, "Vst Parameter (name:Cutof,idx:-1) not defined for component knob"},
        {1, "Mod", true, true, -2, true, "Internal Parameter (name:Mod,idx:-1) not defined for component knob"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mName) + " in slot " + std::to_string(c.mSlot));
        auto builder = Builder(c.mSlot);
        // Strict mode turns an unknown name into an exception; lenient mode answers -1. A name
        // that exists gives its id in both.
        builder->GetShared().mStrictParamIds = c.mStrict;
        // The flag goes in and comes out. For a known name it is overwritten with the parameter's
        // real kind, as in the second row, where true becomes false. For an unknown name in strict
        // mode the value passed in picks the wording, "Vst" or "Internal".
        bool internal = c.mInternalIn;
        // -2 marks an expected exception because -1 is already the lenient answer for an unknown
        // name.
        if (c.mId == -2)
        {
            try
            {
                builder->GetParamIdFromName("knob", c.mName, internal);
                // Reached when nothing was thrown. It records a failure without throwing, so the
                // catch below cannot swallow it.
                ADD_FAILURE() << "no error";
            }
            catch (const CException& error)
            {
                ExpectLocatedText(error.what(), c.mError, "GUI/DevazUIBuilder");
            }
            continue;
        }
        EXPECT_EQ(builder->GetParamIdFromName("knob", c.mName, internal), c.mId);
        EXPECT_EQ(internal, c.mInternalOut);
    }
}

TEST_F(DevazBuilderTest, ASlotGuiKeepsTheMidiToolbarsPlaceEmptyWithoutItsChildren)
{
    XmlDocument document("<toolbar_midiconfig title=\"MIDI Toolbar\"><label title=\"Inside\"/></toolbar_midiconfig>",
                         false, "toolbar");
    // Slot 1 stands for the GUI of a part. The test with the copied rows uses slot 0, where the
    // same tag gives the real toolbar.
    auto builder = Builder(1);
    // Starts as true so that the check below proves the builder cleared it; the caller reads it to
    // decide whether to descend into the label.
    bool buildChildren = true;
    // CreateComponent hands over a raw pointer that the caller owns.
    std::unique_ptr<JuceCorvaneLib::DeclarativeUI::SmartComponent> place(
        builder->CreateComponent(document.GetFirstNode(), "toolbar_midiconfig", "MIDI Toolbar", buildChildren));
    ASSERT_NE(place, nullptr);
    // typeid compares the exact type. A dynamic_cast would also accept a derived toolbar, which is
    // what must not appear here.
    EXPECT_EQ(typeid(*place), typeid(JuceCorvaneLib::DeclarativeUI::SmartComponent));
    EXPECT_EQ(place->getName(), "MIDI Toolbar");
    EXPECT_FALSE(buildChildren) << "the placeholder's children are not built";
}

namespace
{
/// A builder of another layer (the developer tools'), which takes the plug-in builder's rows.
class OtherLayerBuilder : public JuceCorvaneLib::DeclarativeUI::UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    using SmartComponent = JuceCorvaneLib::DeclarativeUI::SmartComponent;
    using IParameterController = JuceCorvaneLib::DeclarativeUI::IParameterController;
    using IViewControlled = JuceCorvaneLib::DeclarativeUI::IViewControlled;
    // Gives no controller for any parameter, so the widget creation in the test cannot depend on
    // one.
    std::unique_ptr<IParameterController> CreateParameterController(int32_t, SmartComponent*, IViewControlled*) override
    {
        return nullptr;
    }
    void RebindParameterController(IParameterController&, int32_t, IViewControlled*) override {}
};
} // namespace

TEST_F(DevazBuilderTest, TheMidiRowsRunInABuilderThatCopiedThem)
{
    // Declared before the other builder, so the source of the copied rows lives until after the
    // copy is destroyed.
    auto devaz = Builder(0);
    JuceCorvaneLib::DeclarativeUI::SmartComponent otherRoot("other");
    OtherLayerBuilder other(nullptr, nullptr, &otherRoot, 0);
    other.CopyWidgetRowsFrom(*devaz);
    XmlDocument document("<toolbar_midiconfig title=\"MIDI Toolbar\"/>", false, "toolbar");
    bool buildChildren = true;
    std::unique_ptr<JuceCorvaneLib::DeclarativeUI::SmartComponent> toolbar(
        other.CreateComponent(document.GetFirstNode(), "toolbar_midiconfig", "MIDI Toolbar", buildChildren));
    EXPECT_NE(dynamic_cast<CorvaneToolbarMidiConfig*>(toolbar.get()), nullptr);
    // The product's rows that need the plug-in's builder make nothing elsewhere.
    bool flag = true;
    EXPECT_EQ(other.CreateComponent(document.GetFirstNode(), ParamSelector::kTag, "s", flag), nullptr);
}

TEST_F(DevazBuilderTest, ControllersAreThePluginsAndRebindMovesTheirRegistration)
{
    auto builder = Builder(0);
    RecordingView view;
    // The view is passed twice, once as the component and once as the object to notify. The
    // controller is declared after the builder and the view, so it goes first at the end of the
    // test.
    std::unique_ptr<DevazUIBuilder::IParameterController> face =
        builder->CreateParameterController(mCutoff, &view, &view);
    auto* controller = dynamic_cast<DevazGuiParamController*>(face.get());
    ASSERT_NE(controller, nullptr);
    // Compares addresses, not contents: the controller must refer to the manager's own descriptor.
    EXPECT_EQ(&controller->GetDescriptor(), &mParams.GetParamDescriptor(mCutoff));

    struct Step
    {
        const char* mName;
        ParamId mRebindTo;
        ParamId mEdited;
        std::vector<int32_t> mUpdates; ///< what the view hears of the edit
    };
    // The steps build on each other, since the binding left by one is the start of the next. The
    // second rebinds to the current id and expects one update; two would mean a double
    // registration. The third moves to Mode and edits Cutoff, which must no longer reach the view.
    const Step steps[] = {
        {"bound", kInvalidParamId, mCutoff, {mCutoff}},
        {"same id: registered once", mCutoff, mCutoff, {mCutoff}},
        {"other id: the old one is quiet", mMode, mCutoff, {}},
        {"other id: the new one speaks", kInvalidParamId, mMode, {mMode}},
    };
    float value = 0.1f;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mName);
        if (step.mRebindTo != kInvalidParamId)
            builder->RebindParameterController(*face, step.mRebindTo, &view);
        // Cleared after the rebind, so an update sent by the rebind itself is not counted as
        // coming from the edit.
        view.mUpdates.clear();
        // The value grows before use, so the steps send about 0.2, 0.3, 0.4 and 0.5 and no two
        // edits are equal.
        mParams.Edit(step.mEdited, ParamValue(value += 0.1f));
        EXPECT_EQ(view.mUpdates, step.mUpdates);
    }
    EXPECT_EQ(face->GetParamId(), mMode);
    EXPECT_EQ(face->GetName(), "Mode");
    // The pointer taken before the steps is still used here: a rebind changes the controller in
    // place and does not replace it.
    EXPECT_EQ(&controller->GetDescriptor(), &mParams.GetParamDescriptor(mMode));
}

TEST_F(DevazBuilderTest, ListingGoesToTheDesktopWithSlotIds)
{
    TempTree tree;
    // The folder has to exist, as the listing is not written without it; the end of the test
    // relies on that.
    std::filesystem::create_directories(tree.Path("Desktop"));
    // Points the known folders at the temporary tree, so the real desktop is not touched. The
    // variable belongs to the whole process and is therefore removed at the end.
    setenv(platform::kKnownFoldersRootVariable, tree.Root().c_str(), 1);
    const std::string listing = tree.Path("Desktop/param.txt");
    // Opens the file anew on each call, so it sees the latest listing; a missing file reads as an
    // empty string.
    const auto read = [&] {
        std::ifstream file(listing);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    auto builder = Builder(1);
    // Slot 1's own values: a listing with slot 0's ids would show the defaults.
    mParams.SetQuietly(AddSlotToParamId(mCutoff, 1), ParamValue(0.75f));

    // Name, id and value are each padded to 20 characters. Slot 1 adds 1000000 to Cutoff's number
    // 0.
    const std::string cutoff = "Param: Cutoff               - Id:1000000              - Val: 0.75                \n";
    const std::string helper = "Param: MIDI CC helper 3     - Id:1000001              - Val: 0.25                \n";
    // Holds everything that follows the helper: Mode with its value names, then Curve. Internal
    // ids start at 2147483648, so Mode in slot 1 is 2147483648 + 1000000 = 2148483648.
    const std::string mode = "Param: Mode                 - Id:2148483648           - Val: 0.5                 \n"
                             " ---- A\n ---- B\n"
                             "Param: Curve                - Id:2148483649           - Val: 0                   \n";
    {
        LogCapture log({"gui", "internal"});
        builder->DumpParameterInfos(false);
        EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "Parameters Infos"), 1u);
        EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "Parameters Infos Done"), 1u);
        // "Curve" holds data: it lists 0 without a false error in the log.
        EXPECT_EQ(log.CountMessage("internal", CLog::kError, "GetFloat called on a ParamValue containing data."), 0u);
        const std::vector<std::string> lines = log.Lines();
        // Finds the line whose text ends just before its last character. "Parameters Infos"
        // therefore does not match the line ending in "Infos Done". The size check keeps the
        // unsigned subtraction from wrapping on short lines.
        const auto at = [&](const std::string& text) {
            return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.size() > text.size() && line.compare(line.size() - text.size() - 1, text.size(), text) == 0;
            });
        };
        EXPECT_LT(at("Parameters Infos"), at("Parameters Infos Done"));
    }
    // Passing false leaves the helper out. The whole file is compared, so the later checks also
    // show that a new listing replaces the old one.
    EXPECT_EQ(read(), cutoff + mode);
    builder->DebugHook(1); // the developer hook includes the helpers
    EXPECT_EQ(read(), cutoff + helper + mode);

    // A listed id without a live parameter shows -1, and the listing goes on.
    UnregisteredParams partial;
    // Without the slot table the second manager would not know which instrument slot 1 holds.
    partial.mSlotInstruments = mParams.mSlotInstruments;
    // The missing id must include the slot, because the listing looks up 1000000 and not 0.
    partial.mMissing = AddSlotToParamId(mCutoff, 1);
    auto unregistered = std::make_unique<DevazUIBuilder>(nullptr, nullptr, &mRoot, 1);
    unregistered->SetBackReferences(&partial, nullptr, 1);
    unregistered->DumpParameterInfos(false);
    EXPECT_EQ(read(), "Param: Cutoff               - Id:1000000              - Val: -1                  \n" + mode);

    // No desktop: nothing written, nothing thrown; both lines are still logged.
    std::filesystem::remove_all(tree.Path("Desktop"));
    LogCapture log({"gui"});
    builder->DumpParameterInfos(true);
    // Removing the folder also removed the earlier listing, so a file found here could only come
    // from this last call.
    EXPECT_FALSE(std::filesystem::exists(listing));
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "Parameters Infos"), 1u);
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "Parameters Infos Done"), 1u);
    unsetenv(platform::kKnownFoldersRootVariable);
}

} // namespace
