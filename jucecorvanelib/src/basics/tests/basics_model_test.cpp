// The stand-alone model's fixed answers, its controllers' registrations, the preset wrapper, the
// MIDI manager's answers and the builder's shared managers, dump and name lookup.

#include "jucecorvanelib/src/basics/BasicModel.h"
#include "jucecorvanelib/src/basics/BasicUIBuilder.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/BasicMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A bound view that counts its refreshes.
class CountingView : public SmartComponent, public IViewControlled
{
public:
    /// Bound to `id` through `generator` (no controller without one).
    explicit CountingView(IParameterControllerGenerator* generator = nullptr, std::int32_t id = -1)
        : SmartComponent("view"), IViewControlled(generator, generator != nullptr ? std::vector<std::int32_t>{id}
                                                                                  : std::vector<std::int32_t>{},
                                                  this)
    {
    }
    // The id is ignored, so the counter adds up refreshes for whichever parameter caused them.
    void UpdateViewFromModel(std::int32_t) override { ++mUpdates; }
    int mUpdates = 0;
};

// Gives each test a running JUCE and an empty parameter store. Tests fill the store themselves and
// make their own builders, views and controllers as locals.
class BasicModelTest : public ::testing::Test
{
protected:
    // The store is a singleton and outlives the test, so parameters left in it would answer ids
    // that a later test expects to be absent. The test body's locals are already gone at this
    // point, so their controllers have unregistered before the map is emptied.
    void TearDown() override { BasicParametersDescriptors::GetInstance().Clear(); }

    // Fields not passed keep their defaults: continuous, no unit, no items, no data block and a
    // reset value of 0.5.
    static BasicParam Named(std::int32_t id, const std::string& name, float value)
    {
        BasicParam param;
        param.id = id;
        param.name = name;
        param.value = value;
        return param;
    }

    // As a fixture member it is built before the test body and destroyed after TearDown, so JUCE
    // is up for as long as components exist.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

// The store is empty here, so each getter reads the default parameter and each write has no stored
// target.
TEST_F(BasicModelTest, AnyIdAnswersTheDefaultParameter)
{
    BasicUIBuilder builder(nullptr);
    for (const std::int32_t id : {0, 7, 100000})
    {
        SCOPED_TRACE(id);
        // The view is bound through the builder, and a second controller is made by hand because
        // GetTextDesc, GetPlainValue and GetDeclaredDataSize are declared on the concrete class
        // only.
        CountingView view(&builder, id);
        BasicParameterController controller(id, &view);
        EXPECT_FLOAT_EQ(controller.GetNormalizedValue(), 0.5f);
        EXPECT_FLOAT_EQ(controller.GetDefaultValue(), 0.5f);
        EXPECT_FALSE(controller.IsDiscrete());
        EXPECT_EQ(controller.GetItemCount(), 0);
        EXPECT_EQ(controller.GetItemIndex(), 0);
        EXPECT_TRUE(controller.GetItemNames().empty());
        EXPECT_EQ(controller.GetName(), "");
        EXPECT_EQ(controller.GetTextDesc(), "Hello world !");
        // No items: the view's own text of the value, without a unit.
        EXPECT_EQ(controller.GetValueText(), view.GetParamValueString(id));
        // rfind with position 0 can match only at the start, so this is a prefix test; the digits
        // the view may print after "0.5" are left open.
        EXPECT_EQ(controller.GetValueText().rfind("0.5", 0), 0u) << controller.GetValueText();
        EXPECT_FLOAT_EQ(controller.GetPlainValue(), 0.5f);
        EXPECT_TRUE(controller.CanReset());
        EXPECT_EQ(controller.GetDeclaredDataSize(), -1);
        EXPECT_FALSE(controller.IsData());
        EXPECT_EQ(controller.GetDataText(), "");
        EXPECT_TRUE(controller.BeginEdit());
        EXPECT_TRUE(controller.EndEdit());
        EXPECT_EQ(controller.GetIntProperty(), -1);
        EXPECT_EQ(controller.GetIntProperty2(), -1);

        // Asks for notification on purpose: the write must neither change the default that the
        // other ids share nor reach the view, which the update count below confirms.
        controller.SetValue(0.9f, true);
        EXPECT_FLOAT_EQ(controller.GetNormalizedValue(), 0.5f);
        const std::uint8_t bytes[] = {1, 2};
        controller.SetData(bytes, true);
        EXPECT_FALSE(controller.IsData());
        EXPECT_EQ(view.mUpdates, 0);
    }
    // Without items the text comes from the view, so a controller with a null view has nothing to
    // format and answers an empty string.
    EXPECT_EQ(BasicParameterController(3, nullptr).GetValueText(), "");
}

TEST_F(BasicModelTest, StoredParametersAnswerTheirItemsAndTellTheirViews)
{
    // With three items, 0.6 falls on index 1, so the value text is item "b", a space and the unit.
    // The later value 1.0 falls on the last index, 2.
    BasicParam param = Named(4, "mode", 0.6f);
    param.isDiscrete = true;
    param.itemNames = {"a", "b", "c"};
    param.unit = "dB";
    // AddParam takes its argument by value, so the local stays a separate object and later changes
    // are visible through the store only.
    BasicParametersDescriptors::GetInstance().AddParam(param);

    CountingView view;
    BasicUIBuilder builder(nullptr);
    std::unique_ptr<IParameterController> controller = builder.CreateParameterController(4, nullptr, &view);
    EXPECT_EQ(controller->GetItemIndex(), 1);
    EXPECT_EQ(controller->GetValueText(), "b dB");
    // A discrete value is its item's index; a continuous one goes through the mapping.
    EXPECT_FLOAT_EQ(BasicParameterController(4, nullptr).GetPlainValue(), 1.0f);
    BasicParam ranged = Named(5, "cutoff", 0.25f);
    // The range makes the mapped value differ from the normalized one: 0.25 of the way from 10 to
    // 20 is 10 + 0.25 * 10 = 12.5.
    ranged.mapping.SetRange(10.0f, 20.0f);
    BasicParametersDescriptors::GetInstance().AddParam(ranged);
    EXPECT_FLOAT_EQ(BasicParameterController(5, nullptr).GetPlainValue(), 12.5f);
    controller->SetValue(1.0f, true);
    EXPECT_EQ(controller->GetItemIndex(), 2);
    EXPECT_EQ(view.mUpdates, 1);
    // The same write without notification; the count staying at 1 shows that the flag decides, not
    // the change of value.
    controller->SetValue(0.0f, false);
    EXPECT_EQ(view.mUpdates, 1);

    // Destroying the controller must take the view out of the listener set, otherwise the store
    // would keep a pointer to a view that is about to go out of scope.
    controller.reset();
    EXPECT_TRUE(BasicParametersDescriptors::GetInstance().Get(4).listeners.empty());
}

// Registration and controller id have to move together; the checks look at both listener sets as
// well as the id.
TEST_F(BasicModelTest, ARebindMovesTheViewBetweenIds)
{
    BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    store.AddParam(Named(7, "seven", 0.1f));
    store.AddParam(Named(9, "nine", 0.2f));
    CountingView view;
    BasicUIBuilder builder(nullptr);
    // The view was made without a generator, so this call is the only thing that registers it.
    std::unique_ptr<IParameterController> controller = builder.CreateParameterController(7, nullptr, &view);
    EXPECT_EQ(store.Get(7).listeners.count(&view), 1u);

    builder.RebindParameterController(*controller, 9, &view);
    EXPECT_TRUE(store.Get(7).listeners.empty());
    EXPECT_EQ(store.Get(9).listeners.count(&view), 1u);
    EXPECT_EQ(controller->GetParamId(), 9);

    // A controller the basic model did not make is left as it is.
    std::vector<std::string> journal;
    // Not a BasicParameterController, so the rebind must return before touching the store. It is
    // given id 7, whose listener set was just emptied, so a wrong registration of the view would
    // show there.
    RecordingController foreign(7, 0, journal);
    builder.RebindParameterController(foreign, 7, &view);
    EXPECT_EQ(foreign.GetParamId(), 7);
    EXPECT_TRUE(store.Get(7).listeners.empty());
    EXPECT_EQ(store.Get(9).listeners.count(&view), 1u);
    // The value now comes from parameter 9, which shows that reads follow the new id as well.
    EXPECT_FLOAT_EQ(controller->GetNormalizedValue(), 0.2f);
}

// Runs the wrapper on an absent id first, then on a stored data parameter, using the same preset
// record for both.
TEST_F(BasicModelTest, TheWrapperSavesTheDefaultUnderTheEmptyNameAndKnowsThreeVersions)
{
    BasicUIBuilder builder(nullptr);
    // The builder above holds the shared preset manager for the length of the test. Its destructor
    // deletes the manager, so a following test starts without one.
    IPresetParamWrapper* wrapper = BasicPresetManager::GetInstance().GetPresetParamWrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetOwner(), &BasicPresetManager::GetInstance());
    ASSERT_NE(BasicPresetManager::GetInstance().GetPresetLoader(), nullptr);

    PresetData preset;
    // Id 12 is not stored, so the default parameter is saved: its empty name becomes the key and
    // 0.5 the value.
    wrapper->StoreParam(preset, 12, 0);
    ASSERT_EQ(preset.paramValues.count(""), 1u);
    EXPECT_FLOAT_EQ(preset.paramValues.find("")->second, 0.5f);
    EXPECT_TRUE(wrapper->GetParamIds(0, 0).empty());
    EXPECT_EQ(wrapper->GetParamSingleId(12), -1);

    // The last two pairs stand for ids without a version, which must give an empty string rather
    // than an error.
    const std::vector<std::pair<int, std::string>> versions = {{3, "2.2"}, {6, "3.3"}, {60, "1.1.1.1"}, {73, ""}, {0, ""}};
    for (const auto& [instrument, version] : versions)
        EXPECT_EQ(wrapper->GetInstrumentVersion(instrument), version) << instrument;

    // A stored data parameter goes to the text values and comes back from them.
    BasicParam data = Named(2, "blob", 0.5f);
    // The size of 3 leaves out the literal's terminating zero, so the text read back is exactly
    // "abc".
    data.SetData(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    BasicParametersDescriptors::GetInstance().AddParam(data);
    wrapper->StoreParam(preset, 2, 0);
    EXPECT_EQ(preset.textValues.find("blob")->second, "abc");
    // Shorter than the stored block on purpose: after loading, the size must be 2, or a leftover
    // byte would appear in the text.
    preset.textValues["blob"] = "xy";
    wrapper->ApplyParam(preset, 2, 0);
    EXPECT_EQ(BasicParametersDescriptors::GetInstance().Get(2).GetDataAsString(), "xy");
}

// A stored value comes back from the value map without telling the views; an absent id takes
// nothing from the preset.
TEST_F(BasicModelTest, TheWrapperLoadsAStoredValueWithoutTellingTheViews)
{
    BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    store.AddParam(Named(5, "cut", 0.5f));
    BasicUIBuilder builder(nullptr);
    CountingView view;
    std::unique_ptr<IParameterController> controller = builder.CreateParameterController(5, nullptr, &view);
    IPresetParamWrapper* wrapper = BasicPresetManager::GetInstance().GetPresetParamWrapper();
    ASSERT_NE(wrapper, nullptr);

    PresetData preset;
    preset.paramValues["cut"] = 0.8f;
    // A trap for the absent id: 6 resolves to the default parameter, whose name is empty, so a
    // careless load would find 0.9 here and write it into the default.
    preset.paramValues[""] = 0.9f;
    wrapper->ApplyParam(preset, 5, 0);
    EXPECT_FLOAT_EQ(store.Get(5).value, 0.8f);
    // Loading from the value map must not turn an ordinary parameter into a data one.
    EXPECT_FALSE(store.Get(5).isData);
    EXPECT_EQ(view.mUpdates, 0);
    wrapper->ApplyParam(preset, 6, 0);
    EXPECT_FLOAT_EQ(store.Get(6).value, 0.5f) << "an absent id stays the default";
}

// A controller's data write on a stored id copies the bytes, and tells the views only when asked.
TEST_F(BasicModelTest, AControllerWritesDataAndTellsTheViewsOnRequest)
{
    BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    store.AddParam(Named(4, "blob", 0.5f));
    BasicUIBuilder builder(nullptr);
    CountingView view;
    std::unique_ptr<IParameterController> controller = builder.CreateParameterController(4, nullptr, &view);
    // Not const, because the test changes the source after the write.
    std::uint8_t bytes[] = {'a', 'b', 'c'};
    // The parameter was added as an ordinary one; this write is what makes IsData answer true.
    controller->SetData(bytes, false);
    // If the store kept a pointer to the caller's array, the text below would read "zbc".
    bytes[0] = 'z';
    EXPECT_TRUE(controller->IsData());
    EXPECT_EQ(controller->GetDataText(), "abc") << "the bytes are copied";
    EXPECT_EQ(view.mUpdates, 0);
    // The span covers two of the three bytes, now 'z' and 'b', so the block also has to shrink
    // from 3 to 2.
    controller->SetData(std::span<const std::uint8_t>(bytes, 2), true);
    EXPECT_EQ(controller->GetDataText(), "zb");
    EXPECT_EQ(controller->GetDataView().size(), 2u);
    EXPECT_EQ(view.mUpdates, 1);
}

// A data block from null bytes is zero-filled; size 0 leaves no block; both mark the parameter data.
TEST_F(BasicModelTest, DataBlocksFromNullBytesOrNoBytes)
{
    const std::uint8_t bytes[] = {7, 8, 9};
    struct Case
    {
        const std::uint8_t* bytes;
        std::uint32_t size;
        std::string text;
    };
    // The expected zeros are built with a count, since a string made from a literal of zeros would
    // stop at the first one and be empty.
    const Case cases[] = {{nullptr, 3, std::string(3, '\0')}, {bytes, 0, ""}, {nullptr, 0, ""}};
    // Each case runs on a fresh parameter and on one that already holds three bytes, so an old
    // block or size that survives the call is caught.
    for (const Case& c : cases)
        for (const bool hadBlock : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.size) + (c.bytes == nullptr ? " null" : "") + (hadBlock ? " over a block" : ""));
            BasicParam param;
            if (hadBlock)
                param.SetData(bytes, 3);
            param.SetData(c.bytes, c.size);
            EXPECT_TRUE(param.isData);
            EXPECT_EQ(param.dataSize, c.size);
            // Ties the two together in both directions: a null pointer for size 0, a real block
            // for any other size.
            EXPECT_EQ(param.data == nullptr, c.size == 0);
            EXPECT_EQ(param.GetDataAsString(), c.text);
        }
}

// Names shown to the user are the parameter's display name; the stand-alone GUI is never in
// sound-design mode.
TEST_F(BasicModelTest, DisplayNamesAndTheSoundDesignMode)
{
    BasicParam param = Named(11, "cut", 0.5f);
    param.displayName = "Cutoff";
    BasicParametersDescriptors::GetInstance().AddParam(param);
    BasicUIBuilder builder(nullptr);
    EXPECT_EQ(BasicParameterController(11, nullptr).GetAltName(), "Cutoff");
    // Id 12 is absent, so the answer is the default parameter's empty display name.
    EXPECT_EQ(BasicParameterController(12, nullptr).GetAltName(), "");
    BasicPresetManager& manager = BasicPresetManager::GetInstance();
    EXPECT_EQ(manager.GetPresetParamWrapper()->GetParamDisplayName(11), "Cutoff");
    EXPECT_FALSE(manager.IsSoundDesignMode());
    // The call is accepted but has no effect, so the mode read back is still off.
    manager.SetSoundDesignMode(true);
    EXPECT_FALSE(manager.IsSoundDesignMode());
}

// Two rounds are needed: the checks at the top of the second one prove that the end of the first
// builder removed all three singletons and that they can be made again.
TEST_F(BasicModelTest, EachGuiInTurnRecreatesTheSharedManagers)
{
    // A builder still alive from elsewhere would hold the managers and make the checks below
    // meaningless, so the test stops here.
    ASSERT_EQ(BasicUIBuilder::GetLiveBuilderCount(), 0);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // IsCreated is used because GetInstance would create the object it is asked about.
        EXPECT_FALSE(BasicPresetManager::IsCreated());
        EXPECT_FALSE(BasicMidiAssignmentLookup::IsCreated());
        EXPECT_FALSE(WrapperLib::BasicMidiAssignmentManager::IsCreated());
        {
            // The inner scope ends the builder before the next round, which brings the count back
            // to 0 and triggers the deletion.
            BasicUIBuilder builder(nullptr);
            EXPECT_EQ(builder.GetPresetManager(), &BasicPresetManager::GetInstance());
            // Checked before the comparison below, whose GetInstance call could otherwise create
            // the manager itself.
            ASSERT_TRUE(WrapperLib::BasicMidiAssignmentManager::IsCreated());
            EXPECT_EQ(builder.GetMidiAssignments(), &WrapperLib::BasicMidiAssignmentManager::GetInstance())
                << "the builder is made with the basic MIDI assignment manager";
            EXPECT_TRUE(BasicMidiAssignmentLookup::IsCreated());
            EXPECT_EQ(BasicMidiAssignmentLookup::GetInstance().FindParamMidiAssignment(3), std::make_pair(-1, -1));
        }
    }
    EXPECT_FALSE(BasicPresetManager::IsCreated());
    EXPECT_FALSE(WrapperLib::BasicMidiAssignmentManager::IsCreated());
}

TEST_F(BasicModelTest, TheSecondBuilderKeepsTheManagersWhenTheFirstGoes)
{
    // Declared before the builders so that the roots outlive them, since locals are destroyed in
    // reverse order.
    SmartComponent rootA("a"), rootB("b");
    auto first = std::make_unique<BasicUIBuilder>(&rootA);
    auto second = std::make_unique<BasicUIBuilder>(&rootB);
    IPresetManager* shared = second->GetPresetManager();
    EXPECT_EQ(first->GetPresetManager(), shared);
    EXPECT_EQ(BasicUIBuilder::GetLiveBuilderCount(), 2);

    // The count goes from 2 to 1, so the release returns before it deletes anything.
    first.reset();
    // Has to precede GetInstance: had the manager been deleted, that call would make a new one and
    // hide the loss.
    ASSERT_TRUE(BasicPresetManager::IsCreated());
    EXPECT_EQ(&BasicPresetManager::GetInstance(), shared);
    // The survivor still builds with its managers (under AddressSanitizer a use after free here).
    juce::TemporaryFile file(".xml");
    // A minimal description with a single component, enough to take the surviving builder through
    // a whole build and leave one child on its root.
    file.getFile().replaceWithText(R"(<rootnode><components x="0" y="0" w="100" h="100"><smartcomponent title="s" x="0" y="0" w="10" h="10"/>)"
                                   R"(</components></rootnode>)");
    EXPECT_TRUE(second->BuildUI(file.getFile().getFullPathName().toStdString(), "", "", false, nullptr))
        << second->GetLastError();
    EXPECT_EQ(rootB.getNumChildComponents(), 1);
    // The store is empty, so id 0 gives the default's empty name; the point is that the wrapper
    // can still be called through the pointer taken earlier.
    EXPECT_FALSE(shared->GetPresetParamWrapper()->GetParamName(0).size());

    second.reset();
    EXPECT_FALSE(BasicPresetManager::IsCreated());
    EXPECT_EQ(BasicUIBuilder::GetLiveBuilderCount(), 0);
}

TEST_F(BasicModelTest, TheDumpListsIdsBelowTheCountWithTheDefaultForGaps)
{
    BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    store.AddParam(Named(0, "cutoff", 0.25f));
    store.AddParam(Named(1, "reso", 1.0f));
    // Leaves a gap at 2 to 4 and lies above the parameter count, so the dump is expected to show
    // id 2 from the default and not to list this one.
    store.AddParam(Named(5, "drive", 0.75f));
    // Names are padded to 20 characters and ids and values to 6. The value 1.0 prints as "1"
    // because a stream drops trailing zeros by default.
    const std::vector<std::string> expected = {
        "Param: cutoff               - Id:0      - Val: 0.25  ",
        "Param: reso                 - Id:1      - Val: 1     ",
        "Param:                      - Id:2      - Val: 0.5   ",
    };
    EXPECT_EQ(BasicUIBuilder::DumpLines(), expected);

    // Set up before the hook runs, so that the lines it writes are captured.
    LogCapture log({"gui"});
    BasicUIBuilder builder(nullptr);
    // The argument is ignored by the hook, so any number gives the same dump.
    builder.DebugHook(0);
    for (const std::string& line : expected)
        EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kNotice, "DumpParameters", line)) << line;
}

TEST_F(BasicModelTest, NameLookupTakesTheLowestIdAndThrowsForUnknownNames)
{
    BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    // The higher id is added first, so a lookup by insertion order would answer 8 while the order
    // of the map gives 3.
    store.AddParam(Named(8, "twin", 0.5f));
    store.AddParam(Named(3, "twin", 0.5f));
    BasicUIBuilder builder(nullptr);
    EXPECT_EQ(builder.GetParamIdFromName("twin"), 3);
    // No stored parameter has an empty name, and id 0 is not in the store; the 0 is the id field
    // of the default parameter.
    EXPECT_EQ(builder.GetParamIdFromName(""), 0);

    LogCapture log({"gui"});
    try
    {
        builder.GetParamIdFromName("nope");
        // Reached only when the lookup returns normally, which would otherwise let the test pass
        // without checking the exception.
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        // The text carries the source name and number given to the exception, both constants in
        // the builder's code, so moving that code does not alter it.
        EXPECT_STREQ(error.what(), "Param not found: nope(basics/BasicModel:145)");
    }
    // The error is logged before the throw, so the message must be there even though the caller
    // caught the exception.
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "GetParamIdFromName", "Param not found: nope"));
}

} // namespace
