// The GUI parameter controller over a recording parameter manager: what a widget reads, what
// its gestures write, the assignment indicator, the selection for assignment, rebinding and
// the order in which widget and controller may go.

#include "helpers/ActionsTestHarness.h"
#include "helpers/GuiControllerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/files/FileNavigator.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Corvane::WrapperLib::ActionsTesting;
using namespace Corvane::WrapperLib::GuiControllerTesting;
using Corvane::JuceCorvaneLib::MidiAssignable;
using Corvane::WrapperLib::MappingFamily;
using Corvane::WrapperLib::MappingFamilyConfig;
using Corvane::WrapperLib::MappingSourceInfo;
using Corvane::WrapperLib::ParamMappingMgr;

/// A test instrument with the slot-0 parameters that drive assignment indicators.
class ControllerTest : public ::testing::Test
{
protected:
    ControllerTest()
    {
        ParamDescriptor knob;
        knob.mName = "Cutoff";
        knob.mDisplayName = "Cutoff";
        knob.mDefaultValue.SetFloat(0.25f);
        knob.SetMappingRole(kRoleMappable);
        knob.SetFlag(kFlagParamTransferTarget);
        mKnob = mInstrument.Add(knob, false);
        mOther = mInstrument.AddFloat("Resonance", false);
        mMacro = mInstrument.AddFloat("Macro 1", false);
        mMidiAssign = mInstrument.AddFloat("MIDI Assign", true);
        mSelection = mInstrument.AddFloat("CurrentParamIdSelectedForMidiCCAssignment", true, -1.0f);
        mAssignment = mInstrument.AddData("ParamIdMidiAssignmentChanged", 24);
        mMapMode = mInstrument.AddFloat("MapAssignModeOn", true);
        mMapTarget = mInstrument.AddFloat("CurrentMapAssignTargetParamId", true, -1.0f);
        mMacroAssigned = mInstrument.AddData("MacroAssignedParamIdChanged", 8);
        mTransferMode = mInstrument.AddFloat("ParamTransferAssignModeOn", true);
        mManager.mSlotInstruments[0] = mInstrument.Id();
    }

    std::vector<ParamId> ReservedIds() const
    {
        return {mMidiAssign, mSelection, mAssignment, mMapMode, mMapTarget, mMacroAssigned, mTransferMode};
    }
    /// A record of int32 fields.
    static ParamValue Record(std::vector<int32_t> fields, size_t size)
    {
        std::vector<uint8_t> bytes(size, 0);
        std::memcpy(bytes.data(), fields.data(), std::min(size, fields.size() * sizeof(int32_t)));
        return ParamValue(bytes.data(), bytes.size());
    }

    TestInstrument mInstrument;
    FakeParamManager mManager;
    TestGenerator mGenerator{mManager};
    ParamId mKnob, mOther, mMacro, mMidiAssign, mSelection, mAssignment, mMapMode, mMapTarget, mMacroAssigned,
        mTransferMode;
};

TEST_F(ControllerTest, RegistersUnderTheDescriptorsConditionsAndUndoesThem)
{
    struct Case
    {
        const char* name;
        bool midi, mappable, transfer;
        std::vector<bool> expected; ///< per ReservedIds entry
    };
    const std::vector<Case> cases = {
        {"midi", true, false, false, {true, true, true, false, false, false, false}},
        {"mappable", false, true, false, {false, true, false, true, true, true, false}},
        {"transfer", false, false, true, {false, false, false, false, false, false, true}},
        // Internal parameters are not automatable, hence not map-assignable either.
        {"none", false, false, false, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        ParamDescriptor descriptor;
        descriptor.mName = std::string("P ") + c.name;
        descriptor.mHostFlags = HostFlags::kNone;
        descriptor.SetFlag(kFlagMidiAssignable, c.midi);
        descriptor.SetMappingRole(kRoleMappable, c.mappable);
        descriptor.SetFlag(kFlagParamTransferTarget, c.transfer);
        const ParamId id = mInstrument.Add(descriptor, true);
        {
            DevazGuiParamController controller(mManager, id, nullptr, nullptr, mManager.GetParamDescriptor(id), nullptr);
            EXPECT_TRUE(controller.IsRegisteredFor(id)) << c.name;
            const std::vector<ParamId> reserved = ReservedIds();
            for (size_t index = 0; index < reserved.size(); ++index)
                EXPECT_EQ(controller.IsRegisteredFor(reserved[index]), c.expected[index]) << c.name << " " << index;
        }
        for (ParamId reserved : ReservedIds())
            EXPECT_EQ(mManager.mNotifier.GetListenerCount(reserved), 0u) << c.name;
        EXPECT_EQ(mManager.mNotifier.GetListenerCount(id), 0u) << c.name;
    }
}

TEST_F(ControllerTest, GesturesCarryTheRegistrationOriginAndNotifyOnlyWhenAsked)
{
    RecordingOwner owner(mGenerator, {mKnob});
    RecordingOwner second(mGenerator, {mOther});
    DevazGuiParamController& controller = owner.Controller();
    EXPECT_EQ(controller.GetOwnOrigin(), 13);
    EXPECT_EQ(second.Controller().GetOwnOrigin(), 14);

    EXPECT_TRUE(controller.BeginEdit());
    controller.SetValue(0.75f, false);
    EXPECT_TRUE(owner.mUpdates.empty()) << "its own change never calls back into its widget";
    controller.SetValue(0.5f, true);
    EXPECT_TRUE(controller.EndEdit());

    ASSERT_EQ(mManager.mGestures.size(), 2u);
    EXPECT_TRUE(mManager.mGestures[0].mBegin);
    EXPECT_FALSE(mManager.mGestures[1].mBegin);
    for (const auto& gesture : mManager.mGestures)
        EXPECT_EQ(std::make_pair(gesture.mOrigin, gesture.mId), std::make_pair(controller.GetOwnOrigin(), mKnob));
    const auto writes = mManager.WritesTo(mKnob);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].mOrigin, 13);
    EXPECT_FLOAT_EQ(controller.GetValue(), 0.5f);
    using Notice = std::pair<std::string, ParamId>;
    EXPECT_EQ(mManager.mGuiNotices,
              (std::vector<Notice>{{"begin", mKnob}, {"value", mKnob}, {"end", mKnob}}));
    EXPECT_EQ(owner.mUpdates, std::vector<int32_t>{mKnob}) << "only the notify request redraws";

    // Data values: short ones stay inline.
    const uint8_t bytes[5] = {'a', 'b', 0, 'c', 'd'};
    RecordingOwner data(mGenerator, {mAssignment});
    data.Controller().SetData(bytes, false);
    EXPECT_EQ(mManager.WritesTo(mAssignment).back().mValue.GetKind(), ParamValue::kInlineData);
    EXPECT_EQ(data.Controller().GetDataAsString(), "ab");
    EXPECT_EQ(data.Controller().GetData().size(), 5u);
}

TEST_F(ControllerTest, AFloatWriteIsLoggedWithTheParametersNameAndId)
{
    RecordingOwner owner(mGenerator, {mKnob});
    RecordingOwner data(mGenerator, {mAssignment});
    LogCapture log({"gui"});
    owner.Controller().SetValue(0.75f, false);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    data.Controller().SetData(bytes, false);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kInfo,
                               "Gui change to 0.75 - update value for parameter Cutoff id:" + std::to_string(mKnob)));
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("Gui change to ") != std::string::npos; }),
              1)
        << "a data write is not logged";
}

TEST_F(ControllerTest, FileNavigatorKeepsTheChosenFolderInItsDataParameter)
{
    using Corvane::JuceCorvaneLib::FileChooserRunner;
    using Corvane::JuceCorvaneLib::FileNavigator;
    using Corvane::JuceCorvaneLib::kNavigatorFolderBytes;
    juce::ScopedJuceInitialiser_GUI juce;
    TempTree tree;
    const std::string file = tree.Touch("samples/kick.wav");
    const ParamId folder = mInstrument.AddData("Sample Folder", kNavigatorFolderBytes);
    const auto previous = FileChooserRunner::SetChooser([&](const FileChooserRunner::Request&, juce::Array<juce::File>& results) {
        results.add(juce::File(file));
        return true;
    });
    {
        FileNavigator navigator("N", &mGenerator, folder, "*.wav");
        ASSERT_TRUE(navigator.OpenFileBrowser(true));
    }
    FileChooserRunner::SetChooser(previous);

    const auto writes = mManager.WritesTo(folder);
    ASSERT_EQ(writes.size(), 1u);
    const ParamValue& value = writes[0].mValue;
    ASSERT_EQ(value.GetSize(), kNavigatorFolderBytes);
    const std::string expected = tree.Path("samples");
    const std::string stored(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    EXPECT_EQ(stored, expected + std::string(kNavigatorFolderBytes - expected.size(), '\0'));
}

TEST_F(ControllerTest, ChangesFromElsewhereRedrawOrReachTheValueHook)
{
    RecordingOwner owner(mGenerator, {mKnob});
    mManager.Edit(mKnob, 0.4f, 0);
    mManager.Edit(mKnob, 0.6f, 6);
    mManager.Edit(mOther, 0.6f, 0);
    EXPECT_EQ(owner.mUpdates, std::vector<int32_t>{mKnob});
    ASSERT_EQ(owner.mHooks.size(), 1u);
    EXPECT_EQ(owner.mHooks[0], std::make_pair(mKnob, 0.6f));
}

TEST_F(ControllerTest, ValueTexts)
{
    struct Case
    {
        std::string unit;
        std::vector<std::string> items;
        float value;
        std::string plain;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", {"A", "B", "C", "D"}, 1.0f, "x", "D"},
        {"", {"A", "B", "C", "D"}, 0.0f, "x", "A"},
        {"dB", {"A", "B", "C", "D"}, 0.3f, "x", "B dB"},
        {"s-ms", {}, 0.0f, "0.25", "250 ms"},
        {"s-ms", {}, 0.0f, "1.5", "1.50 s"},
        {"ms-s", {}, 0.0f, "1500", "1.50 s"},
        {"ms-s", {}, 0.0f, "999", "999 ms"},
        {"s-ms_prec-3-1", {}, 0.0f, "1.5", "1.500 s"},
        {"s-ms_prec-3-1", {}, 0.0f, "0.25", "250.0 ms"},
        {"Hz-kHz_prec-0-2", {}, 0.0f, "440", "440 Hz"},
        {"Hz-kHz_prec-0-2", {}, 0.0f, "12000", "12.00 kHz"},
        {"Hz-kHz", {}, 0.0f, "440", "440.0 Hz"},
        // Half-way texts round as the float they read as: 0.1255f * 1000 is just below 125.5,
        // and 999.99999999 reads as 1000.0f.
        {"s-ms", {}, 0.0f, "0.1255", "125 ms"},
        {"Hz-kHz", {}, 0.0f, "999.99999999", "1.00 kHz"},
        {"ms-s", {}, 0.0f, "999.99999999", "1.00 s"},
        {"ms", {}, 0.0f, "12.5", "12.5 ms"},
        {"", {}, 0.0f, "12.5", "12.5"},
        // A precision that is no digit, or a plain text that is no number: the general form.
        {"s-ms_prec-x", {}, 0.0f, "0.25", "0.25 s-ms_prec-x"},
        {"Hz-kHz_prec-1-y", {}, 0.0f, "440", "440 Hz-kHz_prec-1-y"},
        {"s-ms", {}, 0.0f, "fast", "fast s-ms"},
    };
    for (const Case& c : cases)
    {
        ParamId id;
        if (c.items.empty())
        {
            ParamDescriptor descriptor;
            descriptor.mName = "T" + std::to_string(&c - cases.data());
            descriptor.mUnit = c.unit;
            id = mInstrument.Add(descriptor, false);
        }
        else
        {
            id = mInstrument.AddDiscrete("T" + std::to_string(&c - cases.data()), false, c.items);
            const_cast<ParamDescriptor&>(mManager.GetParamDescriptor(id)).mUnit = c.unit;
        }
        mManager.SetQuietly(id, c.value);
        RecordingOwner owner(mGenerator, {id});
        owner.mPlain = c.plain;
        EXPECT_EQ(owner.Controller().GetValueText(), c.expected) << c.unit << " " << c.plain;
    }

    // Without owner there is no plain text; the owner's default text is the value printed "%f".
    DevazGuiParamController alone(mManager, mOther, nullptr, nullptr, mManager.GetParamDescriptor(mOther), nullptr);
    EXPECT_EQ(alone.GetValueText(), "");
    mManager.SetQuietly(mOther, 0.5f);
    RecordingOwner plain(mGenerator, {mOther});
    EXPECT_EQ(plain.Controller().GetValueText(), "0.500000");
}

TEST_F(ControllerTest, Indicators)
{
    using Marks = MidiAssignable::Marks;
    using Kinds = MidiAssignable::Kinds;
    enum Target
    {
        kMidiAssign,
        kSelection,
        kAssignment,
        kMacroAssigned,
        kMapTarget,
        kMapMode,
        kTransferMode
    };
    struct Case
    {
        const char* name;
        Kinds kinds;
        Target target;
        ParamValue value;
        int32_t origin = 0;
        bool mapMode = false;
        Marks initial{};
        Marks expected{};
        std::pair<int32_t, int32_t> assignment{-1, -1};
        size_t hooks = 0;
        const char* logged = nullptr;
    };
    const Kinds midi{true, false, false, false};
    const Kinds mappable{false, true, false, false};
    const Kinds mapAssignable{false, false, true, false};
    const Kinds transfer{false, false, false, true};
    Marks learn;
    learn.mLearnMode = true;
    Marks selected;
    selected.mSelectedForMidiCC = true;
    Marks macro;
    macro.mMacroAssigned = true;
    Marks target;
    target.mAssignTarget = true;
    Marks mapOn;
    mapOn.mMapMode = true;
    Marks mapBoth = mapOn;
    mapBoth.mRawMapMode = true;
    Marks transferOn;
    transferOn.mTransferMode = true;
    transferOn.mTransferSource = true;
    const float knob = static_cast<float>(mKnob);
    const std::string wrongAssignment = "ParamIdMidiAssignmentChanged data value size is wrong for param :" +
                                        std::to_string(mAssignment);
    const std::string wrongMacro = "MacroAssignedParamIdChanged data value size is wrong for param :" +
                                   std::to_string(mMacroAssigned);
    const std::vector<Case> cases = {
        {"MIDI Assign", midi, kMidiAssign, 1.0f, 0, false, {}, learn},
        {"MIDI Assign, not MIDI-assignable", mappable, kMidiAssign, 1.0f},
        {"origin 6 leaves the marks", midi, kMidiAssign, 1.0f, 6},
        {"selected", midi, kSelection, knob, 0, false, {}, selected},
        {"another selected", midi, kSelection, knob + 1.0f, 0, false, selected, {}},
        {"selected in map mode", midi, kSelection, knob, 0, true, selected, {}},
        {"24-byte record", midi, kAssignment, Record({mKnob, 7, 2, 9, 9, 9}, 24), 0, false, {}, {}, {7, 2}, 1},
        {"24-byte record for all", midi, kAssignment, Record({-1, 3, 1}, 24), 0, false, {}, {}, {3, 1}, 1},
        {"24-byte record of another", midi, kAssignment, Record({mOther, 7, 2}, 24)},
        {"12-byte record", midi, kAssignment, Record({mKnob, 7, 2}, 12), 0, false, {}, {}, {7, 2}, 1,
         "ParamIdMidiAssignmentChanged"},
        {"4-byte record is skipped", midi, kAssignment, Record({mKnob}, 4), 0, false, {}, {}, {-1, -1}, 0,
         "ParamIdMidiAssignmentChanged"},
        {"macro assigned", mapAssignable, kMacroAssigned, Record({mKnob, 1}, 8), 0, false, {}, macro},
        {"macro record with -1", mapAssignable, kMacroAssigned, Record({-1, 1}, 8), 0, false, macro, {}},
        {"short macro record is skipped", mapAssignable, kMacroAssigned, Record({-1}, 4), 0, false, macro, macro, {-1, -1},
         0, "MacroAssignedParamIdChanged"},
        {"map target", mapAssignable, kMapTarget, knob, 0, false, {}, target},
        {"map mode, mappable", mappable, kMapMode, 1.0f, 0, false, {}, mapOn},
        {"map mode, map-assignable", mapAssignable, kMapMode, 1.0f, 0, false, {}, mapBoth},
        {"transfer mode", transfer, kTransferMode, 1.0f, 0, false, {}, transferOn},
    };
    const std::map<Target, ParamId> ids = {{kMidiAssign, mMidiAssign},     {kSelection, mSelection},
                                           {kAssignment, mAssignment},     {kMacroAssigned, mMacroAssigned},
                                           {kMapTarget, mMapTarget},       {kMapMode, mMapMode},
                                           {kTransferMode, mTransferMode}};
    auto marksOf = [](const Marks& m) {
        return std::make_tuple(m.mLearnMode, m.mSelectedForMidiCC, m.mMacroAssigned, m.mAssignTarget, m.mMapMode,
                               m.mRawMapMode, m.mTransferMode, m.mTransferSource);
    };
    mManager.mTransferSource = mKnob;
    for (const Case& c : cases)
    {
        LogCapture log({"gui"});
        RecordingOwner owner(mGenerator, {mKnob});
        MidiAssignable& indicator = owner.GetEntries().front().mMidiAssignable;
        indicator.SetController(&owner.Controller());
        indicator.GetKinds() = c.kinds;
        indicator.GetMarks() = c.initial;
        mManager.SetQuietly(mMapMode, c.mapMode ? 1.0f : 0.0f);

        mManager.Edit(ids.at(c.target), c.value, c.origin);

        EXPECT_EQ(marksOf(indicator.GetMarks()), marksOf(c.expected)) << c.name;
        EXPECT_EQ(std::make_pair(indicator.GetAssignedController(), indicator.GetAssignedChannel()), c.assignment)
            << c.name;
        EXPECT_EQ(owner.mHooks.size(), c.hooks) << c.name;
        if (c.hooks > 0)
        {
            EXPECT_EQ(owner.mHooks[0], std::make_pair(mKnob, -1.0f)) << c.name;
        }
        const std::string& wrong = c.target == kAssignment ? wrongAssignment : wrongMacro;
        const std::string expectedSize = c.target == kAssignment ? "24" : "8";
        const bool found = log.HasMessage("gui", CLog::kError,
                                          wrong + ", is " + std::to_string(c.value.GetSize()) + " should be :" +
                                              expectedSize);
        EXPECT_EQ(found, c.logged != nullptr) << c.name;
    }
}

// The marks that depend on what the knob drives as a single-mapping source, over a real
// mapping manager: a plain parameter, or a macro (a target of several entries).
TEST_F(ControllerTest, IndicatorsFollowTheSingleMappedTarget)
{
    using Marks = MidiAssignable::Marks;
    using Kinds = MidiAssignable::Kinds;
    ParamDescriptor macroDescriptor;
    macroDescriptor.mName = "Macro 2";
    macroDescriptor.SetMappingRole(kRoleMappable);
    macroDescriptor.mMappingCount = 2;
    const ParamId drivenMacro = mInstrument.Add(macroDescriptor, false);
    const ParamId mappingParam = mInstrument.AddData("Cutoff_Mapped", 4);
    InstrumentParamDescProxy proxy;
    ParamMappingMgr mapping(mManager, proxy);
    MappingFamilyConfig config;
    config.name = "Single";
    mapping.mSlots[0].sources[mKnob] = MappingSourceInfo{&config, "Cutoff", "Cutoff_Mapped", 1, -1};
    MappingFamily& family = mapping.mSlots[0].families["Single"];
    family.mappingIds = {mappingParam};
    family.owners = {mKnob};
    TestGenerator generator(mManager, &mapping);

    struct Case
    {
        const char* name;
        ParamId drives;
        Kinds kinds;
        ParamId param;
        ParamValue value;
        bool mapMode = false;
        bool ownerMacro = false;
        Marks expected{};
        std::pair<int32_t, int32_t> assignment{-1, -1};
    };
    const Kinds midi{true, false, false, false};
    const Kinds mappable{false, true, false, false};
    const Kinds mapAssignable{false, false, true, false};
    Marks selected;
    selected.mSelectedForMidiCC = true;
    Marks mapOn;
    mapOn.mMapMode = true;
    Marks rawOnly;
    rawOnly.mRawMapMode = true;
    const auto id = [](ParamId p) { return static_cast<float>(p); };
    const std::vector<Case> cases = {
        {"map mode selects the plain target", mOther, midi, mSelection, id(mOther), true, false, selected},
        {"map mode: a macro target is no selection", drivenMacro, midi, mSelection, id(drivenMacro), true},
        {"map mode: the knob itself is no selection", mOther, midi, mSelection, id(mKnob), true},
        {"map mode on a plain target", mOther, mappable, mMapMode, 1.0f, false, false, mapOn},
        {"map mode shared with a macro", drivenMacro, mappable, mMapMode, 1.0f},
        {"map mode shared, raw mark kept", drivenMacro, mapAssignable, mMapMode, 1.0f, false, false, rawOnly},
        {"record of the single mapped target", mOther, midi, mAssignment, Record({mOther, 7, 2}, 24), false, false, {},
         {7, 2}},
        {"record of the owner's macro", mOther, midi, mAssignment, Record({mMacro, 5, 1}, 24), false, true, {}, {5, 1}},
        {"record of another parameter", mOther, midi, mAssignment, Record({drivenMacro, 5, 1}, 24)},
    };
    const ActionElement widget("<knob macro-param-id=\"Macro 1\"/>");
    auto marksOf = [](const Marks& m) {
        return std::make_tuple(m.mLearnMode, m.mSelectedForMidiCC, m.mMacroAssigned, m.mAssignTarget, m.mMapMode,
                               m.mRawMapMode, m.mTransferMode, m.mTransferSource);
    };
    for (const Case& c : cases)
    {
        const int32_t stored = c.drives;
        mManager.SetQuietly(mappingParam, ParamValue(&stored, sizeof(stored)));
        mManager.SetQuietly(mMapMode, c.mapMode ? 1.0f : 0.0f);
        RecordingOwner owner(generator, {mKnob});
        if (c.ownerMacro)
        {
            UI::SShared build;
            build.mParamIdResolver = [this](const std::string&, const std::string&, bool&) { return mMacro; };
            owner.SetIViewControlledAttributes(widget.Node(), "knob", build, {}, &owner, false);
            ASSERT_NE(owner.GetMacroController(), nullptr);
        }
        MidiAssignable& indicator = owner.GetEntries().front().mMidiAssignable;
        indicator.SetController(&owner.Controller());
        indicator.GetKinds() = c.kinds;

        mManager.Edit(c.param, c.value, 0);

        EXPECT_EQ(marksOf(indicator.GetMarks()), marksOf(c.expected)) << c.name;
        EXPECT_EQ(std::make_pair(indicator.GetAssignedController(), indicator.GetAssignedChannel()), c.assignment)
            << c.name;
    }
}

TEST_F(ControllerTest, SelectForAssignment)
{
    struct Case
    {
        bool mapMode, learnMode, ownerMacro, mapAssignable;
        bool result;
        std::optional<bool> selectsMacro; ///< none: nothing selected
    };
    const std::vector<Case> cases = {
        {false, false, false, true, false, false}, {true, false, false, true, true, false},
        {true, false, false, false, false, false}, {false, true, false, true, true, false},
        {true, true, false, false, true, false},   {true, false, true, true, false, std::nullopt},
        {false, false, true, true, false, true},   {false, true, true, false, true, true},
    };
    ParamDescriptor single = mManager.GetParamDescriptor(mKnob);
    ParamDescriptor shared = single;
    shared.mName = "Shared";
    shared.mMappingCount = 2;
    const ParamId sharedId = mInstrument.Add(shared, false);
    const ActionElement widget("<knob macro-param-id=\"Macro 1\"/>");
    for (const Case& c : cases)
    {
        const std::string row = std::to_string(&c - cases.data());
        mManager.SetQuietly(mMapMode, c.mapMode ? 1.0f : 0.0f);
        mManager.mMidiLearn = c.learnMode;
        mManager.mSelected.clear();
        RecordingOwner owner(mGenerator, {c.mapAssignable ? mKnob : sharedId});
        if (c.ownerMacro)
        {
            UI::SShared build;
            build.mParamIdResolver = [this](const std::string&, const std::string&, bool&) { return mMacro; };
            owner.SetIViewControlledAttributes(widget.Node(), "knob", build, {}, &owner, false);
            ASSERT_NE(owner.GetMacroController(), nullptr);
        }
        EXPECT_EQ(owner.Controller().SelectForAssignment(false, false), c.result) << row;
        if (!c.selectsMacro)
        {
            EXPECT_TRUE(mManager.mSelected.empty()) << row;
        }
        else
        {
            EXPECT_EQ(mManager.mSelected, std::vector<ParamId>{*c.selectsMacro ? mMacro : owner.GetParamIdFromIdx(0)})
                << row;
        }
    }

    // In learn mode the learn switch itself is not consumed.
    mManager.mMidiLearn = true;
    DevazGuiParamController learnSwitch(mManager, mMidiAssign, nullptr, nullptr,
                                        mManager.GetParamDescriptor(mMidiAssign), nullptr);
    EXPECT_FALSE(learnSwitch.SelectForAssignment(false, false));

    // The learn selection.
    DevazGuiParamController knob(mManager, mKnob, nullptr, nullptr, mManager.GetParamDescriptor(mKnob), nullptr);
    mManager.SetQuietly(mSelection, static_cast<float>(mKnob));
    EXPECT_TRUE(knob.IsSelectedForMidiLearn());
    mManager.mMidiLearn = false;
    EXPECT_FALSE(knob.IsSelectedForMidiLearn());
    knob.ClearMidiLearnSelection();
    EXPECT_FLOAT_EQ(mManager.FloatOf(mSelection), -1.0f);
    EXPECT_EQ(mManager.WritesTo(mSelection).back().mOrigin, 2);
}

TEST_F(ControllerTest, RebindMovesTheRegistrationOnlyForAnotherId)
{
    RecordingOwner owner(mGenerator, {mKnob});
    DevazGuiParamController& controller = owner.Controller();
    const int32_t origin = controller.GetOwnOrigin();
    ParamDescriptor replacement = mManager.GetParamDescriptor(mKnob);
    replacement.mUnit = "dB";

    controller.Rebind(mKnob, replacement);
    EXPECT_EQ(&controller.GetDescriptor(), &replacement);
    EXPECT_EQ(mManager.mNotifier.GetListenerCount(mKnob), 1u);

    owner.SetParamIdAt(0, mOther);
    EXPECT_EQ(&owner.Controller(), &controller) << "rebound in place";
    EXPECT_EQ(controller.GetParamId(), mOther);
    EXPECT_EQ(controller.GetBoundParamId(), mOther);
    EXPECT_EQ(controller.GetOwnOrigin(), origin);
    EXPECT_EQ(&controller.GetDescriptor(), &mManager.GetParamDescriptor(mOther));
    EXPECT_FALSE(controller.IsRegisteredFor(mKnob));
    EXPECT_TRUE(controller.IsRegisteredFor(mOther));
    EXPECT_TRUE(controller.IsRegisteredFor(mSelection)) << "reserved registrations stay";
    mManager.Edit(mOther, 0.9f);
    EXPECT_EQ(owner.mUpdates, std::vector<int32_t>{mOther});
}

TEST_F(ControllerTest, OwnerFirstOrControllerFirstLeavesNothingBehind)
{
    {
        auto owner = std::make_unique<RecordingOwner>(mGenerator, std::vector<int32_t>{mKnob, mOther});
        owner->GetEntries()[0].mMidiAssignable.SetController(&owner->Controller(0));
        owner.reset();
    }
    {
        RecordingOwner owner(mGenerator, {mKnob});
        MidiAssignable indicator;
        indicator.SetController(&owner.Controller());
        owner.SetParamIdAt(0, -1); // the controller goes first
        EXPECT_EQ(indicator.GetController(), nullptr);
        mManager.Edit(mKnob, 0.3f);
        EXPECT_TRUE(owner.mUpdates.empty());
    }
    for (ParamId id : ReservedIds())
        EXPECT_EQ(mManager.mNotifier.GetListenerCount(id), 0u);
    EXPECT_EQ(mManager.mNotifier.GetListenerCount(mKnob), 0u);
    mManager.Edit(mKnob, 0.2f);
    mManager.Edit(mSelection, static_cast<float>(mKnob));
}

TEST_F(ControllerTest, OriginFiveOnTheMacroFansOutToTheActiveEntries)
{
    const ActionElement widget("<knob macro-param-id=\"Macro 1\"/>");
    RecordingOwner owner(mGenerator, {mKnob, mOther});
    UI::SShared build;
    build.mParamIdResolver = [this](const std::string&, const std::string&, bool&) { return mMacro; };
    owner.SetIViewControlledAttributes(widget.Node(), "knob", build, {}, &owner, false);
    mManager.mWrites.clear();

    mManager.Edit(mMacro, 0.7f, 5);
    const auto writes = mManager.WritesTo(mKnob);
    ASSERT_EQ(writes.size(), 1u) << "only the active entry";
    EXPECT_EQ(writes[0].mOrigin, 2);
    EXPECT_FLOAT_EQ(writes[0].mValue.GetFloat(), 0.7f);
    EXPECT_TRUE(mManager.WritesTo(mOther).empty());
}

TEST_F(ControllerTest, DescriptorReadings)
{
    ParamDescriptor descriptor;
    descriptor.mName = "Bypass";
    descriptor.mHostFlags = HostFlags::kBypass;
    descriptor.mResettable = true;
    descriptor.mMidiPrefixName = "FX";
    descriptor.mTextDescription = "Turns the effect off";
    descriptor.mMapping = PotardMapper(MappingTools::LinearPotardMapping{}, -50.0f, 0.0f);
    descriptor.SetFlag(kFlagNotSetModified);
    descriptor.SetFlag(kFlagSavedInState, false);
    descriptor.SetFlag(kFlagSavedInPreset, false);
    const ParamId id = mInstrument.Add(descriptor, false);
    mManager.SetQuietly(id, 0.5f);
    DevazGuiParamController controller(mManager, id, nullptr, nullptr, mManager.GetParamDescriptor(id), nullptr);
    EXPECT_TRUE(controller.IsBypass());
    EXPECT_TRUE(controller.IsMapAssignable());
    EXPECT_TRUE(controller.CanReset());
    EXPECT_FALSE(controller.AffectsModifiedState());
    EXPECT_FALSE(controller.IsDataParam());
    EXPECT_EQ(controller.GetMidiPrefixName(), "FX");
    EXPECT_EQ(controller.GetTextProperty(), "Turns the effect off");
    EXPECT_FLOAT_EQ(controller.GetDisplayValue(), -25.0f);
    EXPECT_EQ(controller.GetItemIndex(), 0);

    const ParamId items = mInstrument.AddDiscrete("Mode", false, {"A", "B", "C"});
    mManager.SetQuietly(items, 1.0f);
    DevazGuiParamController discrete(mManager, items, nullptr, nullptr, mManager.GetParamDescriptor(items), nullptr);
    EXPECT_EQ(discrete.GetItemIndex(), 2) << "clamped to the last item";
    EXPECT_FLOAT_EQ(discrete.GetDisplayValue(), 2.0f);
    EXPECT_TRUE(DevazGuiParamController(mManager, mAssignment, nullptr, nullptr,
                                        mManager.GetParamDescriptor(mAssignment), nullptr)
                    .IsDataParam());
}

TEST_F(ControllerTest, WhichParametersTakePartInStates)
{
    struct Case
    {
        const char* name;
        bool data;
        std::vector<unsigned> flags;
        bool stream;
        bool inStates, excluded;
    };
    const std::vector<Case> cases = {
        {"float without flags", false, {}, false, true, false},
        {"float saved in presets only", false, {kFlagSavedInPreset}, false, true, false},
        {"float ignored on load", false, {kFlagSavedInState, kFlagIgnoreOnLoad}, false, true, true},
        {"float preference", false, {kFlagSavedInPrefFile}, false, false, false},
        {"data saved in the state", true, {kFlagSavedInState}, false, true, false},
        {"data saved in presets only", true, {kFlagSavedInPreset}, false, false, false},
        {"data preference", true, {kFlagSavedInState, kFlagSavedInPrefFile}, false, false, false},
        {"data stream", true, {kFlagSavedInState}, true, false, false},
    };
    for (const Case& c : cases)
    {
        ParamDescriptor descriptor;
        descriptor.mName = std::string("State ") + c.name;
        descriptor.mHostFlags = HostFlags::kNone;
        if (c.data)
            descriptor.mDefaultValue.SetData(nullptr, 8);
        descriptor.ClearFlags();
        for (unsigned flag : c.flags)
            descriptor.SetFlag(flag);
        descriptor.mHasStream = c.stream;
        const ParamId id = mInstrument.Add(descriptor, true);
        const DevazGuiParamController controller(mManager, id, nullptr, nullptr,
                                                 mManager.GetParamDescriptor(id), nullptr);
        const Corvane::JuceCorvaneLib::DeclarativeUI::IParameterController& widgetSide = controller;
        EXPECT_EQ(widgetSide.TakesPartInStates(), c.inStates) << c.name;
        EXPECT_EQ(widgetSide.IsStateExcluded(), c.excluded) << c.name;
    }
}

TEST_F(ControllerTest, PresetLoadingIsTheParameterManagersFlag)
{
    DevazGuiParamController controller(mManager, mKnob, nullptr, nullptr, mManager.GetParamDescriptor(mKnob), nullptr);
    const Corvane::JuceCorvaneLib::DeclarativeUI::IParameterController& widgetSide = controller;
    EXPECT_FALSE(widgetSide.IsPresetLoading());
    mManager.mPresetLoading = true;
    EXPECT_TRUE(widgetSide.IsPresetLoading());
    mManager.mPresetLoading = false;
    EXPECT_FALSE(widgetSide.IsPresetLoading());
}

TEST_F(ControllerTest, ManagerBusyIsTheParameterManagersBusyState)
{
    DevazGuiParamController controller(mManager, mKnob, nullptr, nullptr, mManager.GetParamDescriptor(mKnob), nullptr);
    const Corvane::JuceCorvaneLib::DeclarativeUI::IParameterController& widgetSide = controller;
    EXPECT_FALSE(widgetSide.IsManagerBusy());
    mManager.mBusy = true; // a slot's GUI being built: not a preset load
    EXPECT_TRUE(widgetSide.IsManagerBusy());
    EXPECT_FALSE(widgetSide.IsPresetLoading());
    mManager.mBusy = false;
    mManager.mRestoringState = true;
    EXPECT_TRUE(widgetSide.IsManagerBusy());
    mManager.mRestoringState = false;
    EXPECT_FALSE(widgetSide.IsManagerBusy());
}

} // namespace

namespace
{
/// The controller base alone: what reaches its two hooks, and what it tells the manager last.
class RoutingController : public GuiParamController
{
public:
    RoutingController(IParamManager& manager, ParamId id) : GuiParamController(manager, id, nullptr)
    {
        mOrigin = manager.RegisterController(id, this);
    }
    void OnParamChanged(const ParamValue& value, const ParamValue& displayValue, int32_t origin) override
    {
        mChanged.emplace_back(value.GetFloat(), displayValue.GetFloat(), origin);
    }
    void OnParamChangedWithOrigin6(const ParamValue& value) override { mShown.push_back(value.GetFloat()); }

    std::vector<std::tuple<float, float, int32_t>> mChanged;
    std::vector<float> mShown;
};

class UnregisterRecordingManager : public FakeParamManager
{
public:
    void UnregisterController(ParamId id, GuiParamController* controller) override
    {
        mUnregistered.push_back(id);
        FakeParamManager::UnregisterController(id, controller);
    }
    std::vector<ParamId> mUnregistered;
};
} // namespace

TEST(GuiParamControllerBase, RoutesOthersChangesOfTheBoundParameterAndUnregistersLast)
{
    TestInstrument instrument;
    const ParamId bound = instrument.AddFloat("Bound", false);
    const ParamId other = instrument.AddFloat("Other", false);
    UnregisterRecordingManager manager;
    manager.mSlotInstruments[0] = instrument.Id();
    {
        RoutingController controller(manager, bound);
        manager.mNotifier.AddListener(other, &controller); // hears it, but is not bound to it
        manager.Edit(bound, 0.4f, 0);
        manager.Edit(bound, 0.6f, 6);
        manager.Edit(bound, 0.7f, controller.GetOwnOrigin());
        manager.Edit(other, 0.8f, 0);
        manager.Edit(bound, 0.9f, 5);
        using Change = std::tuple<float, float, int32_t>;
        EXPECT_EQ(controller.mChanged, (std::vector<Change>{{0.4f, 0.4f, 0}, {0.9f, 0.9f, 5}}));
        EXPECT_EQ(controller.mShown, std::vector<float>{0.6f});
        EXPECT_TRUE(manager.mUnregistered.empty());
    }
    EXPECT_EQ(manager.mUnregistered, std::vector<ParamId>{bound});
    EXPECT_EQ(manager.mNotifier.GetListenerCount(bound), 0u);
}
