// The A/B comparison over in-memory parameters, without an undo system: which parameters it
// compares, what a switch writes, and the round trips of switch and duplicate.

#include "jucecorvanelib/src/actions/ABComparison.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds the action's element from the last host parameter, the last internal parameter and the
// view parameter. Each may be an id or a parameter name; the text goes in unescaped.
std::string Element(const std::string& lastHost, const std::string& lastInternal, const std::string& view)
{
    return R"(<abcomparison title="ab"><multiple_params title="LastVSTParam" param=")" + lastHost +
           R"("/><multiple_params title="LastInternalParam" param=")" + lastInternal +
           R"("/><multiple_params title="ABView" param=")" + view + R"("/></abcomparison>)";
}

TEST(ABComparisonSetUp, ComparesTheCandidateRangesAndLeavesOutOversizedData)
{
    // The journal outlives the fixture: the fixture's controllers write to it as they go.
    RecordingGenerator recording;
    ActionsFixture fixture;
    // Parameter 3 holds 16 bytes of data and parameter 4 holds 6000, so one lies on each side of
    // the size limit.
    recording.mDataSizes = {{3, 16}, {4, 6000}};
    fixture.mShared.mParameterControllerGenerator = &recording;
    // Host ids 0..9, internal ids 0x80000000..0x80000002 (written as the signed id), the view apart.
    ABComparison& ab = fixture.Add<ABComparison>(Element("9", "-2147483646", "50"), &ABComparison::Create);
    // Id 4 is the gap: nine host ids remain and the loop below adds three internal ones. The ids
    // are built unsigned, because the internal range starts at the top bit, and cast to the signed
    // type the action reports.
    std::vector<std::int32_t> expected{0, 1, 2, 3, 5, 6, 7, 8, 9};
    for (std::uint32_t id = 0x80000000u; id <= 0x80000002u; ++id)
        expected.push_back(static_cast<std::int32_t>(id));
    EXPECT_EQ(ab.GetComparedIds(), expected) << "ten host and three internal candidates, the 6000-byte one left out";
    EXPECT_EQ(ab.GetABViewId(), 50);

    fixture.LoadAll();
    EmissionRecorder switching;
    switching.Connect(ab, "StartSwitchingStates");
    // Drops what creation and loading wrote, so that only the switch is measured.
    recording.mJournal.clear();
    ab.SwitchStates();
    std::vector<std::string> writes;
    // The journal may hold other lines as well; only float and data writes count here.
    for (const std::string& line : recording.mJournal)
        if (line.rfind("set ", 0) == 0 || line.rfind("data ", 0) == 0)
            writes.push_back(line);
    EXPECT_EQ(writes, (std::vector<std::string>{"data 3 16"})) << "equal states: no float written, every data";
    EXPECT_EQ(switching.values, (std::vector<std::string>{"1", "0"}));

    // Unresolved names (-1) give no candidates.
    EXPECT_TRUE(fixture.Add<ABComparison>(Element("-1", "-1", "50"), &ABComparison::Create).GetComparedIds().empty());

    // An element with the view parameter alone must throw, and the error must carry both the text
    // and the location.
    ExpectLocatedText(ErrorOf([&] { fixture.Add<ABComparison>(R"(<abcomparison title="x"><multiple_params title="ABView" param="50"/></abcomparison>)",
                                                      &ABComparison::Create); }),
              "[AB Comparison] last VST, last Internal, AB View, and preset loading params must be defined.", "Corvane::JuceCorvaneLib::ABComparison::Create");
}

/// Knows only the ids of `mHeld`; every other id gives no controller.
class ABComparisonSparseGenerator : public RecordingGenerator
{
public:
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                    IViewControlled* view) override
    {
        // A null controller stands for an id that does not exist, which lets the test spread a few
        // ids over a range of millions.
        if (std::find(mHeld.begin(), mHeld.end(), id) == mHeld.end())
            return nullptr;
        return RecordingGenerator::CreateParameterController(id, owner, view);
    }
    std::vector<std::int32_t> mHeld;
};

// The last host id is 2000001 and the last internal one kInternal + 2000000. Of the seven held
// ids, 2000002 and kInternal + 2000001 lie just past those ends and must be missing; the gaps
// between the others must not end the search.
TEST(ABComparisonSetUp, EveryIdUpToTheLastOnesIsACandidateWhateverItsInstrumentSlot)
{
    // Ids of the second and third instrument slots lie a million and two million further on.
    constexpr std::int32_t kInternal = static_cast<std::int32_t>(0x80000000u);
    ABComparisonSparseGenerator sparse;
    sparse.mHeld = {4, 1000004, 2000001, 2000002, kInternal + 1, kInternal + 1000002, kInternal + 2000001};
    ActionsFixture fixture;
    fixture.mShared.mParameterControllerGenerator = &sparse;
    ABComparison& ab = fixture.Add<ABComparison>(
        Element("2000001", std::to_string(kInternal + 2000000), "50"), &ABComparison::Create);
    EXPECT_EQ(ab.GetComparedIds(), (std::vector<std::int32_t>{4, 1000004, 2000001, kInternal + 1, kInternal + 1000002}))
        << "the ids past the last ones are left out";
}

TEST(ABComparisonStates, SwitchAndDuplicateRoundTrips)
{
    ActionsFixture fixture;
    // The element refers to this row by its name, so it is added before the action is created.
    fixture.mTable.mRows[103] = {FakeParameter::Kind::Discrete, "View", 2, 0.0f, 0.0f, {}};
    ABComparison& ab = fixture.Add<ABComparison>(Element("Label", "0", "View"), &ABComparison::Create);
    fixture.LoadAll();
    const auto gain = [&] { return fixture.mTable.Find(kFakeContinuousId)->mValue; };
    // Builds a controller for each call, so the text is read from the table as it stands at that
    // moment.
    const auto label = [&] { return FakeParameterController(fixture.mTable, kFakeDataId, nullptr).GetDataText(); };

    // Loading left both states at 0.25 and an empty text. These edits touch the live state only,
    // so the first switch brings back the loaded values and the second the edited ones.
    fixture.mTable.SetValue(kFakeContinuousId, 0.8f);
    fixture.SetData(kFakeDataId, "abc");
    ab.SwitchStates();
    EXPECT_FLOAT_EQ(gain(), 0.25f);
    EXPECT_EQ(label(), "");
    ab.SwitchStates();
    EXPECT_FLOAT_EQ(gain(), 0.8f);
    EXPECT_EQ(label(), "abc");

    // Duplicating copies 0.8 and "abc" over the stored state. The later edit to 0.3 stays in the
    // live state, so the switch shows 0.8; without the copy it would show 0.25.
    ab.DuplicateState();
    fixture.mTable.SetValue(kFakeContinuousId, 0.3f);
    ab.SwitchStates();
    EXPECT_FLOAT_EQ(gain(), 0.8f) << "back to the duplicated value";
    EXPECT_EQ(label(), "abc");
    EXPECT_FLOAT_EQ(fixture.mTable.Find(103)->mValue, 0.0f) << "the view parameter is the undo's business";
}

TEST(ABComparisonStates, UndoingADuplicateBringsBackTheStoredState)
{
    UndoPresetManager presets;
    ActionsFixture fixture;
    // Set before the action is created and loaded, since the duplicate made on loading is expected
    // as the first recorded change.
    fixture.mGenerator.mPresets = &presets;
    fixture.mTable.mRows[103] = {FakeParameter::Kind::Discrete, "View", 2, 0.0f, 0.0f, {}};
    ABComparison& ab = fixture.Add<ABComparison>(Element("Label", "0", "View"), &ABComparison::Create);
    fixture.LoadAll();
    ASSERT_EQ(presets.mUndo.mChanges.size(), 1u) << "loading duplicates";
    EXPECT_EQ(presets.mUndo.mChanges[0].name, "Duplicate A / B");

    fixture.mTable.SetValue(kFakeContinuousId, 0.8f);
    fixture.SetData(kFakeDataId, "abc");
    ab.DuplicateState();
    ASSERT_EQ(presets.mUndo.mChanges.size(), 2u);
    EXPECT_EQ(presets.mUndo.mChanges[1].name, "Duplicate A / B");
    // The duplicate had replaced the stored 0.25 with 0.8. Undoing it must put 0.25 and the empty
    // text back into the stored state, which only the following switch makes visible.
    presets.mUndo.Undo();
    ab.SwitchStates();
    EXPECT_FLOAT_EQ(fixture.mTable.Find(kFakeContinuousId)->mValue, 0.25f) << "the state stored before the duplicate";
    EXPECT_EQ(FakeParameterController(fixture.mTable, kFakeDataId, nullptr).GetDataText(), "");
    // The fixture is destroyed before `presets`; clearing the pointer keeps its teardown away from
    // the undo system.
    fixture.mGenerator.mPresets = nullptr;
}

TEST(ABComparisonStates, ASwitchIsOneStepThatRecordsNothingOfItsOwnWrites)
{
    UndoPresetManager presets;
    ActionsFixture fixture;
    fixture.mGenerator.mPresets = &presets;
    fixture.mTable.mRows[103] = {FakeParameter::Kind::Discrete, "View", 2, 0.0f, 0.0f, {}};
    ABComparison& ab = fixture.Add<ABComparison>(Element("Label", "0", "View"), &ABComparison::Create);
    fixture.LoadAll();
    SignalSlotEntry entry;
    ASSERT_TRUE(ab.GetSignal("StartSwitchingStates", entry));
    std::vector<bool> recording;
    // The entry holds a pointer to the signal, and any_cast throws unless the type matches
    // exactly, signature included. The slot notes whether undo is recording at each emission.
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
        ->connect([&](int) { recording.push_back(presets.mUndo.IsEnabled()); });

    fixture.mTable.SetValue(kFakeContinuousId, 0.8f);
    ab.SwitchStates();
    // The switch writes the gain back from 0.8 to 0.25, yet adds a single change: a write recorded
    // by itself would raise the count above two.
    ASSERT_EQ(presets.mUndo.mChanges.size(), 2u) << "the duplicate of loading, then the switch";
    EXPECT_EQ(presets.mUndo.mChanges[1].name, "Switch A / B");
    // The signal fires at the start and at the end of the switch, so recording must go off before
    // the first emission and come back on only after the second.
    EXPECT_EQ(recording, (std::vector<bool>{false, false})) << "off while the switch writes";
    EXPECT_TRUE(presets.mUndo.IsEnabled()) << "on again afterwards";
    fixture.mGenerator.mPresets = nullptr;
}

} // namespace
