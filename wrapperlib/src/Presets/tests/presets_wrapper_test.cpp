// The parameter wrapper on the product's description (with a few parameters added for the
// flags the description does not use yet): which parameters a built record holds, how a record
// is written back, the data-size and version conversions and their log lines.
#include "helpers/presets/PresetsTestController.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"

#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace Corvane::WrapperLib::PresetsTesting;
using JuceCorvaneLib::PresetData;

namespace
{
const bool kExtras = [] {
    Extras().rootContent =
        "<item_list name=\"OldStyles\"><item text=\"A\"/><item text=\"B\"/><item text=\"C\"/><item text=\"D\"/></item_list>"
        "<item_list name=\"NewStyles\"><item text=\"Z\"/><item text=\"C\"/><item text=\"A\"/><item text=\"B\"/>"
        "<item text=\"E\"/></item_list>";
    Extras().hostParams = "<param name=\"TestNotAssignable\" midiassignable=\"0\" transmittedtoprocessor=\"0\"/>";
    Extras().internalParams =
        "<param name=\"TestReset\" resetonload=\"1\" resetvalnorm=\"0.25\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestOptSave\" optimizesave=\"1\" defaultvalnorm=\"0.5\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestOptLoad\" optimizeload=\"1\" defaultvalnorm=\"0.5\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestStateOnly\" savedinpreset=\"0\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestData\" datasize=\"8\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestVarData\" datasize=\"8\" variablesize=\"1\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestStream\" datasize=\"8\" stream=\"0\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestResetData\" datasize=\"4\" resetonload=\"1\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"TestStyle\" transmittedtoprocessor=\"0\"><item_list name=\"OldStyles\" version=\"1.0.0\"/>"
        "<item_list name=\"NewStyles\" version=\"3.0.0\"/></param>"
        "<param name=\"TestMapped\" transmittedtoprocessor=\"0\"><mapping version=\"1.0.0\" mapping-min=\"0\" "
        "mapping-max=\"10\"/><mapping version=\"3.0.0\" mapping-min=\"0\" mapping-max=\"20\"/></param>"
        // Two children of a multi-voice layout: single id n holds the keys of voice n+1.
        "<param name=\"Voice1_TestGain\" singleid=\"0\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"Voice1_TestTone\" singleid=\"0\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"Voice2_TestGain\" singleid=\"1\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"Voice2_TestTone\" singleid=\"1\" transmittedtoprocessor=\"0\"/>";
    return true;
}();

/// Counts the notifications of one parameter.
class CountingListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++mCalls; }
    int mCalls = 0;
};

/// Runs a function on every notification of one parameter.
class CallingListener : public IParamListener
{
public:
    explicit CallingListener(std::function<void()> call) : mCall(std::move(call)) {}
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { mCall(); }

private:
    std::function<void()> mCall;
};

class PresetWrapper : public ::testing::Test
{
protected:
    PresetWrapper() : mFolders(platform::kKnownFoldersRootVariable, mTree.Root()), mManager(&mController)
    {
        mController.SetManager(&mManager);
        mWrapper = static_cast<PresetParamWrapper*>(mManager.GetPresetParamWrapper());
    }

    ParamId Id(const std::string& name, uint32_t slot = 0) const
    {
        const std::optional<ParamId> id = mController.IdOfName(name, slot);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kInvalidParamId);
    }
    BaseParameter& Param(const std::string& name, int target = 0) { return *mController.Find(Id(name), target); }
    void SetLive(const std::string& name, float value) { Param(name).SetParamValue(ParamValue(value), 4, 0); }
    float Live(const std::string& name) { return Param(name).GetParamValue().GetFloat(); }

    static PresetData Record(const std::string& version = "3.3.4")
    {
        PresetData record;
        record.id.name = "P";
        record.id.pack = "B";
        record.id.instrumentId = 73;
        record.id.instrumentVersion = version;
        return record;
    }

    TempTree mTree;
    ScopedEnv mFolders;
    PresetsTestController mController;
    PresetManager mManager;
    PresetParamWrapper* mWrapper = nullptr;
};

/// The names of the table's descriptors whose flags hold `bit`, without "resetonload" and
/// stream ones.
std::set<std::string> NamesWithFlag(unsigned bit)
{
    std::set<std::string> names;
    for (const auto* list : {&ProductTable().GetInternalParamDescriptors(), &ProductTable().GetVstParamDescriptors()})
        for (const ParamDescriptor& d : *list)
            if (d.HasFlag(bit) && !d.HasFlag(kFlagResetOnLoad) && !d.HasFlag(kFlagOptimizeSave) && !d.mHasStream)
                names.insert(d.mName);
    return names;
}

std::set<std::string> Keys(const PresetData& record)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : record.paramValues)
        keys.insert(key);
    for (const auto& [key, value] : record.textValues)
        keys.insert(key);
    return keys;
}
} // namespace

TEST_F(PresetWrapper, BuiltRecordHoldsExactlyTheParametersOfTheMode)
{
    mWrapper->SetPresetSaveMode();
    PresetData record;
    mWrapper->BuildPresetFromParameters(record, 0);
    EXPECT_EQ(Keys(record), NamesWithFlag(kFlagSavedInPreset));
    EXPECT_EQ(record.paramValues.count("Orro_DIAPASON"), 0u) << "savedinpreset=\"0\"";
    EXPECT_EQ(record.paramValues.count("TestStateOnly"), 0u);

    mWrapper->SetStateMode();
    mWrapper->BuildPresetFromParameters(record, 0);
    EXPECT_EQ(Keys(record), NamesWithFlag(kFlagSavedInState));
    EXPECT_EQ(record.paramValues.count("TestStateOnly"), 1u);
}

TEST_F(PresetWrapper, OptimizeSaveAndResetOnLoad)
{
    mManager.GetEditedPreset().paramValues["TestOptSave"] = 0.9f; // carried by the edited preset
    mManager.GetEditedPreset().paramValues["TestReset"] = 0.9f;
    SetLive("TestReset", 0.9f);
    mWrapper->SetPresetSaveMode();
    PresetData record;
    mWrapper->BuildPresetFromParameters(record, 0);
    EXPECT_EQ(record.paramValues.count("TestOptSave"), 0u) << "at its default: dropped";
    EXPECT_EQ(record.paramValues.count("TestReset"), 0u) << "never stored";

    SetLive("TestOptSave", 0.7f);
    mWrapper->BuildPresetFromParameters(record, 0);
    EXPECT_FLOAT_EQ(record.paramValues.at("TestOptSave"), 0.7f);

    // Every load resets it, whatever the record holds.
    PresetData load = Record();
    load.paramValues["TestReset"] = 0.8f;
    mWrapper->SetPresetLoadMode();
    for (int round = 0; round < 2; ++round)
    {
        SetLive("TestReset", 0.6f);
        ASSERT_TRUE(mWrapper->ApplyPreset(load, 0, 0));
        EXPECT_FLOAT_EQ(Live("TestReset"), 0.25f);
    }
}

TEST_F(PresetWrapper, OptimizeLoadSkipsValuesTheParameterHolds)
{
    CountingListener listener;
    mController.mNotifier.AddListener(Id("TestOptLoad"), &listener);
    mWrapper->SetPresetLoadMode();
    SetLive("TestOptLoad", 0.3f);

    PresetData record = Record();
    record.paramValues["TestOptLoad"] = 0.3f;
    mWrapper->ApplyPreset(record, 0, 0);
    EXPECT_EQ(listener.mCalls, 0);
    record.paramValues["TestOptLoad"] = 0.4f;
    mWrapper->ApplyPreset(record, 0, 0);
    EXPECT_EQ(listener.mCalls, 1);
    EXPECT_FLOAT_EQ(Live("TestOptLoad"), 0.4f);

    // Absent from the record: the default, skipped when already held.
    record.paramValues.erase("TestOptLoad");
    mWrapper->ApplyPreset(record, 0, 0);
    EXPECT_FLOAT_EQ(Live("TestOptLoad"), 0.5f);
    EXPECT_EQ(listener.mCalls, 2);
    mWrapper->ApplyPreset(record, 0, 0);
    EXPECT_EQ(listener.mCalls, 2);

    // The staging set is always written, and its writes reach no live listener.
    BaseParameter& staging = *mController.Find(Id("TestOptLoad"), 1);
    record.paramValues["TestOptLoad"] = 0.6f;
    mWrapper->ApplyPreset(record, 0, 1);
    EXPECT_FLOAT_EQ(staging.GetParamValue().GetFloat(), 0.6f);
    EXPECT_TRUE(staging.HasChangedSinceLastNotification());
    EXPECT_EQ(listener.mCalls, 2);
    EXPECT_FLOAT_EQ(Live("TestOptLoad"), 0.5f);
    mController.mNotifier.RemoveListener(Id("TestOptLoad"), &listener);
}

// Loads keep the parameter objects they looked up from one load to the next: sets exchanged
// or rebuilt since, even by a listener of an earlier write of the same load, are written where
// they are now.
TEST_F(PresetWrapper, LoadsWriteTheSetsAsTheyAreNow)
{
    mWrapper->SetPresetLoadMode();
    PresetData record = Record();
    const auto load = [&](float value) {
        record.paramValues["TestNotAssignable"] = value;
        mWrapper->ApplyPreset(record, 0, 0);
    };
    load(0.1f);
    EXPECT_FLOAT_EQ(Live("TestNotAssignable"), 0.1f);

    BaseParameter* before = &Param("TestNotAssignable");
    mController.SwapParameterSets(0, true);
    load(0.2f);
    EXPECT_FLOAT_EQ(Live("TestNotAssignable"), 0.2f);
    EXPECT_FLOAT_EQ(before->GetParamValue().GetFloat(), 0.1f) << "the staging set's now";

    mController.BuildSlot(mController.mSets[0][0], 0, kProduct);
    load(0.3f);
    EXPECT_FLOAT_EQ(Live("TestNotAssignable"), 0.3f);

    // An internal parameter is written before every host one.
    bool swapped = false;
    CallingListener swapper([&] {
        if (!std::exchange(swapped, true))
            mController.SwapParameterSets(0, true);
    });
    mController.mNotifier.AddListener(Id("TestOptSave"), &swapper);
    record.paramValues["TestOptSave"] = 0.9f;
    load(0.4f);
    mController.mNotifier.RemoveListener(Id("TestOptSave"), &swapper);
    ASSERT_TRUE(swapped);
    EXPECT_FLOAT_EQ(Live("TestNotAssignable"), 0.4f);
}

TEST_F(PresetWrapper, ARecordLoadedAgainLoadsWhatItHoldsNow)
{
    mWrapper->SetPresetLoadMode();
    const auto data = [&] {
        const ParamValue& value = Param("TestVarData").GetParamValue();
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    };
    ASSERT_TRUE(mWrapper->ApplyPreset(*std::make_unique<PresetData>(Record()), 0, 0));
    const float fallback = Live("TestNotAssignable");
    const std::string fallbackData = data();

    PresetData record = Record();
    record.paramValues["TestNotAssignable"] = 0.3f;
    record.textValues["TestVarData"] = "abc";
    struct Step
    {
        const char* edit;
        std::function<void()> change;
        float expected;
        std::string expectedData;
    };
    PresetData other = Record();
    const Step steps[] = {
        {"as it is", [] {}, 0.3f, "abc"},
        {"a value changed in place", [&] { record.paramValues.find("TestNotAssignable")->second = 0.4f; }, 0.4f, "abc"},
        {"a text changed in place", [&] { record.textValues.begin()->second = "de"; }, 0.4f, "de"},
        {"a value erased", [&] { record.paramValues.erase("TestNotAssignable"); }, fallback, "de"},
        {"a value added", [&] { record.paramValues.emplace("TestNotAssignable", 0.5f); }, 0.5f, "de"},
        {"a text erased", [&] { record.textValues.clear(); }, 0.5f, fallbackData},
        {"a text added", [&] { record.textValues.insert_or_assign("TestVarData", "fgh"); }, 0.5f, "fgh"},
        {"a copy changed", [&] {
             other = record;
             other.paramValues["TestNotAssignable"] = 0.6f;
             record = std::move(other);
         }, 0.6f, "fgh"},
        {"the keys moved under another name", [&] {
             auto node = record.paramValues.extract("TestNotAssignable");
             node.key() = "TestOther";
             record.paramValues.insert(std::move(node));
         }, fallback, "fgh"},
    };
    for (const Step& step : steps)
    {
        step.change();
        ASSERT_TRUE(mWrapper->ApplyPreset(record, 0, 0));
        EXPECT_FLOAT_EQ(Live("TestNotAssignable"), step.expected) << step.edit;
        EXPECT_EQ(data(), step.expectedData) << step.edit;
    }
}

// A load writes the parameter objects directly, a multi-part edit through the controller's
// edit road; both land the same values, whatever the parameters held before.
TEST_F(PresetWrapper, BothWriteRoadsLandTheSameValues)
{
    const auto bytesOf = [&](const std::string& name) {
        const ParamValue& value = Param(name).GetParamValue();
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    };
    const auto defaultOf = [&](const std::string& name) {
        const ParamValue& value = ProductTable().GetDescriptor(RemoveSlotFromParamId(Id(name))).mDefaultValue;
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    };
    PresetData record = Record();
    record.paramValues["TestNotAssignable"] = 0.3f;
    record.paramValues["TestOptSave"] = 0.7f;
    record.paramValues["TestReset"] = 0.9f;
    record.textValues["TestData"] = "abcdefgh";
    record.textValues["TestResetData"] = "wxyz";
    ASSERT_EQ(defaultOf("TestResetData").size(), 4u);

    struct Road
    {
        const char* name;
        void (PresetParamWrapper::*mode)();
        bool throughTheController;
    };
    const Road roads[] = {
        {"load", &PresetParamWrapper::SetPresetLoadMode, false},
        {"multi-part edit", &PresetParamWrapper::SetMultiPartEditMode, true},
    };
    for (const Road& road : roads)
    {
        SetLive("TestNotAssignable", 0.1f);
        SetLive("TestOptSave", 0.1f);
        SetLive("TestReset", 0.1f);
        for (const char* name : {"TestData", "TestVarData", "TestResetData"})
            Param(name).SetParamValue(ParamValue("12345678", 8), 4, 0);
        (mWrapper->*road.mode)();
        const int before = mController.mSetParamCalls;
        ASSERT_TRUE(mWrapper->ApplyPreset(record, 0, 0)) << road.name;
        EXPECT_EQ(mController.mSetParamCalls > before, road.throughTheController) << road.name;
        EXPECT_FLOAT_EQ(Live("TestNotAssignable"), 0.3f) << road.name;
        EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.7f) << road.name;
        EXPECT_FLOAT_EQ(Live("TestReset"), 0.25f) << road.name;
        EXPECT_EQ(bytesOf("TestData"), "abcdefgh") << road.name;
        EXPECT_EQ(bytesOf("TestVarData"), defaultOf("TestVarData")) << road.name << ": absent";
        EXPECT_EQ(bytesOf("TestResetData"), defaultOf("TestResetData")) << road.name << ": reset";
    }
}

// The same record loaded in turn under the preset and the state selection writes what each
// selection holds, and only that.
TEST_F(PresetWrapper, EachLoadWritesTheSelectionOfItsMode)
{
    PresetData record = Record();
    record.paramValues["TestStateOnly"] = 0.8f;
    record.paramValues["TestOptSave"] = 0.7f;
    struct Load
    {
        bool state;
        float stateOnly;
    };
    for (const Load& load : {Load{false, 0.1f}, Load{true, 0.8f}, Load{false, 0.1f}, Load{true, 0.8f}})
    {
        SetLive("TestStateOnly", 0.1f);
        SetLive("TestOptSave", 0.1f);
        load.state ? mWrapper->SetStateMode() : mWrapper->SetPresetLoadMode();
        ASSERT_TRUE(mWrapper->ApplyPreset(record, 0, 0));
        EXPECT_FLOAT_EQ(Live("TestStateOnly"), load.stateOnly) << load.state;
        EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.7f) << load.state;
    }
}

TEST_F(PresetWrapper, DataSizes)
{
    struct Case
    {
        const char* name;
        std::string stored;
        std::string expected;
        int level; ///< of the expected line, -1 none
        const char* line;
    };
    const std::string eight("abcdefgh");
    const Case cases[] = {
        {"TestData", "", std::string(8, '\0'), -1, nullptr},
        {"TestData", eight + "ij", eight, CLog::kError,
         "Data size too big for parameter TestData in preset: P, in bank: B, expected:8, received: 10"},
        {"TestData", "abcdef", std::string("abcdef") + std::string(2, '\0'), CLog::kWarning,
         "Unexpected data size for parameter TestData in preset: P, in bank: B, expected:8, received: 6"},
        {"TestData", eight, eight, -1, nullptr},
        {"TestVarData", "abc", "abc", -1, nullptr},
        {"TestVarData", eight + eight, eight + eight, -1, nullptr},
    };
    mWrapper->SetPresetLoadMode();
    for (const Case& c : cases)
    {
        LogCapture log({"preset"});
        PresetData record = Record();
        record.textValues[c.name] = c.stored;
        ASSERT_TRUE(mWrapper->ApplyPreset(record, 0, 0));
        const ParamValue& value = Param(c.name).GetParamValue();
        ASSERT_TRUE(value.IsData()) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize()), c.expected)
            << c.name << " stored " << c.stored.size();
        if (c.line != nullptr)
        {
            EXPECT_TRUE(log.HasMessage("preset", c.level, c.line)) << c.line;
        }
        else
        {
            EXPECT_FALSE(log.Contains("data size")) << c.name;
        }

        // A host state's restore takes the same value through the same rule.
        log.Clear();
        const ParamValue restored = PresetParamWrapper::LoadedValue(
            record, ProductTable().GetDescriptor(Id(c.name)), {}, nullptr, &record.textValues[c.name]);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(restored.GetData()), restored.GetSize()), c.expected)
            << c.name;
        if (c.line != nullptr)
        {
            EXPECT_TRUE(log.HasMessage("preset", c.level, c.line)) << c.line;
        }
        else
        {
            EXPECT_FALSE(log.Contains("data size")) << c.name;
        }
    }

    // Built records keep the bytes as they are.
    mWrapper->SetPresetSaveMode();
    PresetData built;
    mWrapper->BuildPresetFromParameters(built, 0);
    EXPECT_EQ(built.textValues.at("TestVarData"), eight + eight);
}

TEST_F(PresetWrapper, StreamAddressesAreNeitherSavedNorRestored)
{
    ParamValue bound;
    bound.SetData("liveaddr", 8);
    Param("TestStream").SetParamValue(bound, 4, 0);
    mManager.GetEditedPreset().textValues["TestStream"] = "oldaddr!"; // carried by the edited preset
    for (const bool state : {false, true})
    {
        state ? mWrapper->SetStateMode() : mWrapper->SetPresetSaveMode();
        PresetData built;
        mWrapper->BuildPresetFromParameters(built, 0);
        EXPECT_EQ(built.textValues.count("TestStream"), 0u) << state;

        PresetData record = Record();
        record.textValues["TestStream"] = "stale!!!";
        state ? mWrapper->SetStateMode() : mWrapper->SetPresetLoadMode();
        ASSERT_TRUE(mWrapper->ApplyPreset(record, 0, 0));
        EXPECT_EQ(Param("TestStream").GetParamValue(), bound) << state;
    }
}

TEST_F(PresetWrapper, VersionConversions)
{
    mWrapper->SetPresetLoadMode();
    struct Case
    {
        const char* version;
        const char* name;
        float stored;
        float expected;
        const char* line;
    };
    const Case cases[] = {
        // Third of four old items, now second of five.
        {"1.0.0", "TestStyle", 0.5f, 0.25f, nullptr},
        {"1.0.0", "TestStyle", 0.9f, 0.0f,
         "This preset [P] Had value [D] for parameter [TestStyle] which does not exist anymore."},
        // A crafted value far out of range reads the last old item.
        {"1.0.0", "TestStyle", 3e9f, 0.0f,
         "This preset [P] Had value [D] for parameter [TestStyle] which does not exist anymore."},
        {"3.1.0", "TestStyle", 0.25f, 0.25f, nullptr},
        // Old range 0..10, new 0..20.
        {"1.5.2", "TestMapped", 0.5f, 0.25f, nullptr},
        {"0.5.0", "TestMapped", 0.5f, 0.5f,
         "Preset [P] was saved with version '0.5.0', which is not found in versionned descriptor for param "
         "TestMapped"},
    };
    for (const Case& c : cases)
    {
        LogCapture log({"preset"});
        PresetData record = Record(c.version);
        record.paramValues[c.name] = c.stored;
        ASSERT_TRUE(mWrapper->ApplyPreset(record, 0, 0));
        EXPECT_NEAR(Live(c.name), c.expected, 1e-6) << c.name << " " << c.version << " " << c.stored;
        if (c.line != nullptr)
        {
            EXPECT_TRUE(log.HasMessage("preset", CLog::kError, c.line)) << c.line;
        }
        EXPECT_EQ(record.id.instrumentVersion, "3.3.4.6366") << "stamped after the conversion";
    }
}

TEST_F(PresetWrapper, PartsOfARecord)
{
    mWrapper->SetPresetLoadMode();
    SetLive("TestOptSave", 0.1f);

    // A container preset in single mode loaded into part 2 applies as a whole preset.
    PresetData container = Record();
    container.id.instrumentId = 60;
    container.id.mode = 0;
    container.paramValues["TestOptSave"] = 0.8f;
    ASSERT_TRUE(mWrapper->ApplyPreset(container, 2, 0));
    EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.8f);

    // Slot 3 of a single-instrument record writes nothing; only the stamps change.
    CountingListener listener;
    mController.mNotifier.AddListener(Id("TestOptSave"), &listener);
    PresetData single = Record("1.0.0");
    single.paramValues["TestOptSave"] = 0.2f;
    EXPECT_TRUE(mWrapper->ApplyPreset(single, 3, 0));
    EXPECT_EQ(listener.mCalls, 0);
    EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.8f);
    EXPECT_EQ(single.id.instrumentVersion, "3.3.4.6366");
    mController.mNotifier.RemoveListener(Id("TestOptSave"), &listener);

    // An empty mask applies nothing.
    mWrapper->SetNoFilterMode();
    EXPECT_TRUE(mWrapper->ApplyPreset(single, 0, 0));
    EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.8f);
}

TEST_F(PresetWrapper, MidiAssignListAndVersions)
{
    mWrapper->SetMidiAssignMode();
    const std::vector<unsigned> ids = mWrapper->GetParamIds(0, 0);
    ASSERT_FALSE(ids.empty());
    bool anyHost = false;
    for (unsigned id : ids)
    {
        const ParamDescriptor& d = ProductTable().GetDescriptor(static_cast<ParamId>(id));
        EXPECT_TRUE(d.HasFlag(kFlagMidiAssignable) || d.HasFlag(kFlagResetOnLoad)) << d.mName;
        anyHost |= !IsInternalParamId(static_cast<ParamId>(id));
    }
    EXPECT_TRUE(anyHost);
    const auto listed = [&](const std::string& name) {
        return std::find(ids.begin(), ids.end(), static_cast<unsigned>(Id(name))) != ids.end();
    };
    EXPECT_FALSE(listed("TestNotAssignable"));
    EXPECT_TRUE(listed("TestReset"));
    EXPECT_EQ(mWrapper->GetOrigin(), 2);

    EXPECT_EQ(mWrapper->GetInstrumentVersion(73), "3.3.4.6366");
    EXPECT_EQ(mWrapper->GetParamName(static_cast<unsigned>(Id("TestStyle"))), "TestStyle");
    EXPECT_EQ(mWrapper->GetParamSingleId(static_cast<unsigned>(Id("TestStyle"))), -1);
}

TEST_F(PresetWrapper, UnselectedValuesOfAPartAreRemovedUnderThePartsPrefix)
{
    mController.BuildSlot(mController.mSets[0][1], 1, kProduct);
    PresetData record = Record();
    record.paramValues["_Slot1_Orro_DIAPASON"] = 0.1f; // not saved in presets
    record.paramValues["_Slot1_Pitch Center"] = 0.2f;
    record.paramValues["Orro_DIAPASON"] = 0.3f;          // slot 0's key
    mWrapper->SetPresetSaveMode();
    mWrapper->RemoveUnselectedParams(record, 1, 0);
    EXPECT_EQ(record.paramValues.count("_Slot1_Orro_DIAPASON"), 0u);
    EXPECT_EQ(record.paramValues.count("_Slot1_Pitch Center"), 1u);
    EXPECT_EQ(record.paramValues.count("Orro_DIAPASON"), 1u);

    // Values of the part are written under its prefix.
    mWrapper->SetPresetLoadMode();
    ASSERT_TRUE(mWrapper->ApplyPreset(record, 1, 0));
    EXPECT_FLOAT_EQ(mController.Find(Id("Pitch Center", 1), 0)->GetParamValue().GetFloat(), 0.2f);
}

TEST_F(PresetWrapper, ValueDescriptionsFollowTheSavingVersion)
{
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(mManager.DescribeParameterValue(73, "TestStyle", 0.5f, {1, 0, 0}).second, "C");
    EXPECT_EQ(mManager.DescribeParameterValue(73, "TestStyle", 0.5f, {3, 1, 0}).second, "A");
    EXPECT_EQ(mManager.DescribeParameterValue(73, "TestStyle", 1.0f, {3, 1, 0}).second, "E") << "clamped";
    const Pair pitch = mManager.DescribeParameterValue(73, "Pitch Center", 0.5f, {3, 3, 4});
    EXPECT_EQ(pitch.second, "440.0") << "the mapping's precision";
    EXPECT_EQ(mManager.DescribeParameterValue(73, "Nothing", 0.25f, {3, 3, 4}), (Pair{"Nothing", "0.250000"}));
    EXPECT_EQ(mManager.DescribeParameterName(73, "Nothing"), "Nothing");
}

TEST_F(PresetWrapper, ChildrenOfOneSingleId)
{
    mWrapper->SetPresetSaveMode();
    const std::vector<unsigned> first{static_cast<unsigned>(Id("Voice1_TestGain")),
                                      static_cast<unsigned>(Id("Voice1_TestTone"))};
    EXPECT_EQ(mWrapper->GetParamIdsWithSingleId(0, 0), first);
    EXPECT_EQ(mWrapper->GetParamIdsWithSingleId(1, 0),
              (std::vector<unsigned>{static_cast<unsigned>(Id("Voice2_TestGain")),
                                     static_cast<unsigned>(Id("Voice2_TestTone"))}));
    mWrapper->SetMidiAssignMode(); // the mode's selection applies: these are not assignable
    EXPECT_TRUE(mWrapper->GetParamIdsWithSingleId(0, 0).empty());

    // A record of one child holds its live values and nothing else.
    mWrapper->SetPresetSaveMode();
    SetLive("Voice1_TestGain", 0.7f);
    SetLive("Voice1_TestTone", 0.3f);
    PresetData child = Record();
    child.textValues["Stale"] = "x";
    mWrapper->BuildPresetFromSingleIdParameters(child, 0, 0);
    EXPECT_EQ(child.id, JuceCorvaneLib::PresetDataId());
    EXPECT_EQ(child.paramValues, (std::map<std::string, float>{{"Voice1_TestGain", 0.7f}, {"Voice1_TestTone", 0.3f}}));
    EXPECT_TRUE(child.textValues.empty());

    // Copying child 0 to child 1 of an edited multi-voice preset writes voice 2 through the edit road.
    mManager.GetEditedPreset().id.instrumentId = 13;
    SetLive("Voice2_TestGain", 0.1f);
    mWrapper->SetMultiPartEditMode();
    const int edits = mController.mSetParamCalls;
    ASSERT_TRUE(mWrapper->CopyChildParameters(0, 1, 0));
    EXPECT_EQ(mController.mSetParamCalls - edits, 2);
    EXPECT_FLOAT_EQ(Live("Voice2_TestGain"), 0.7f);
    EXPECT_FLOAT_EQ(Live("Voice2_TestTone"), 0.3f);
    EXPECT_FLOAT_EQ(Live("Voice1_TestGain"), 0.7f);
}

TEST_F(PresetWrapper, CopyingAChildIsOneLoadOfTheCurrentSlot)
{
    // The manager counts as loading while the controller loads or restores.
    EXPECT_FALSE(mManager.IsLoadingOrRestoring());
    mController.mRestoring = true;
    EXPECT_TRUE(mManager.IsLoadingOrRestoring());
    mController.mRestoring = false;
    mController.mPresetLoading = true;
    EXPECT_TRUE(mManager.IsLoadingOrRestoring());
    mController.mPresetLoading = false;

    mManager.GetEditedPreset().id.instrumentId = 13;
    SetLive("Voice1_TestGain", 0.7f);
    SetLive("Voice2_TestGain", 0.1f);
    std::vector<bool> loadingWhileWritten;
    CallingListener watcher([&] { loadingWhileWritten.push_back(mManager.IsLoadingOrRestoring()); });
    mController.mNotifier.AddListener(Id("Voice2_TestGain"), &watcher);
    LogCapture log({"audio_engine"});
    const bool copied = mManager.CopyPresetChild(0, 1);
    mController.mNotifier.RemoveListener(Id("Voice2_TestGain"), &watcher);
    ASSERT_TRUE(copied);
    EXPECT_FLOAT_EQ(Live("Voice2_TestGain"), 0.7f);
    EXPECT_EQ(loadingWhileWritten, std::vector<bool>{true});
    EXPECT_FALSE(mManager.IsLoadingOrRestoring());
    for (const char* line :
         {"[Controller] set param PresetLoading to 1", "[Controller] set param PresetLoading to 0"})
        EXPECT_EQ(log.CountMessage("audio_engine", CLog::kNotice, line), 1u) << line;
}

TEST_F(PresetWrapper, TheInterfaceDefaultLoadAppliesTheListedSlot)
{
    JuceCorvaneLib::IPresetParamWrapper& wrapper = *mWrapper;
    mWrapper->SetPresetLoadMode();
    SetLive("TestOptSave", 0.1f);

    // A container in single mode loaded into part 2 applies slot 0's parameters, converted.
    PresetData container = Record("1.5.2");
    container.id.instrumentId = 60;
    container.id.mode = 0;
    container.paramValues["TestOptSave"] = 0.8f;
    container.paramValues["TestMapped"] = 0.5f;
    ASSERT_TRUE(wrapper.IPresetParamWrapper::ApplyPreset(container, 2, 0));
    EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.8f);
    EXPECT_NEAR(Live("TestMapped"), 0.25f, 1e-6);

    // In multi mode part 2 lists the empty slot 2: nothing is written.
    PresetData multi = container;
    multi.id.mode = 1;
    multi.paramValues["TestOptSave"] = 0.2f;
    ASSERT_TRUE(wrapper.IPresetParamWrapper::ApplyPreset(multi, 2, 0));
    EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.8f);

    // Unlike the product's load, an empty mask applies every parameter.
    mWrapper->SetNoFilterMode();
    PresetData single = Record();
    single.paramValues["TestOptSave"] = 0.4f;
    ASSERT_TRUE(wrapper.IPresetParamWrapper::ApplyPreset(single, 0, 0));
    EXPECT_FLOAT_EQ(Live("TestOptSave"), 0.4f);
}

TEST_F(PresetWrapper, AnIdBeyondTheSlotsGetsTheDefaultDescriptorWithTheFrontsLine)
{
    mWrapper->SetPresetLoadMode();
    const ParamId id = AddSlotToParamId(RemoveSlotFromParamId(Id("TestStyle")), 3);
    const std::string line = "out of range param id " + std::to_string(id) + ". Deduced slot id :3";
    const std::vector<std::pair<const char*, std::function<void(PresetData&)>>> calls{
        {"StoreParam", [&](PresetData& record) { mWrapper->StoreParam(record, id, 0); }},
        {"ApplyParam", [&](PresetData& record) { mWrapper->ApplyParam(record, id, 0); }},
        {"ConvertParamVersion", [&](PresetData& record) { mWrapper->ConvertParamVersion(record, id, 0); }},
    };
    for (const auto& [name, call] : calls)
    {
        LogCapture log({"internal"});
        PresetData record = Record("1.0.0");
        record.paramValues["_Slot3_TestStyle"] = 0.5f;
        call(record);
        EXPECT_TRUE(log.HasLocatedMessage("internal", CLog::kError, "GetDescriptor", line)) << name;
        EXPECT_FLOAT_EQ(record.paramValues.at("_Slot3_TestStyle"), 0.5f) << name;
    }
}

TEST_F(PresetWrapper, APartWithoutNameOrPackIsAppliedUnconvertedAndUnstamped)
{
    mController.BuildSlot(mController.mSets[0][1], 1, kProduct);
    mWrapper->SetPresetLoadMode();
    const ParamId style = Id("TestStyle", 1);
    struct Case { const char* name; const char* pack; bool converted; };
    for (const Case& c : {Case{"P", "B", true}, Case{"", "B", false}, Case{"P", "", false}})
        for (const bool listed : {false, true})
        {
            const std::string what = std::string(c.name) + "/" + c.pack + (listed ? " listed" : " whole");
            PresetData record = Record("old");
            record.id.instrumentId = 60;
            record.id.mode = 1;
            record.id.instVersionPart1 = "old";
            record.parts.resize(1);
            record.parts[0].instrumentId = 73;
            record.parts[0].instrumentVersion = "1.0.0";
            record.parts[0].name = c.name;
            record.parts[0].pack = c.pack;
            record.paramValues["_Slot1_TestStyle"] = 0.5f; // third of four old items
            ASSERT_TRUE(listed ? mWrapper->ApplyParamList({static_cast<unsigned>(style)}, record, 1, 0) : mWrapper->ApplyPreset(record, 1, 0))
                << what;
            EXPECT_NEAR(mController.Find(style, 0)->GetParamValue().GetFloat(), c.converted ? 0.25f : 0.5f, 1e-6)
                << what;
            EXPECT_EQ(record.parts[0].instrumentVersion, c.converted ? "3.3.4.6366" : "1.0.0") << what;
            EXPECT_EQ(record.id.instVersionPart1, c.converted ? "3.3.4.6366" : "old") << what;
            EXPECT_EQ(record.id.instrumentVersion, c.converted ? "" : "old") << what;
        }
}

TEST_F(PresetWrapper, StampsReachEveryPartAndPartOfAPart)
{
    PresetData record = Record("old");
    record.id.instrumentId = 60;
    record.id.instVersionPart1 = record.id.instVersionPart2 = "old";
    for (const std::int32_t instrument : {73, 999, 73})
    {
        record.parts.emplace_back();
        record.parts.back().instrumentId = instrument;
        record.parts.back().instrumentVersion = "old";
    }
    record.partParts.resize(2);
    for (const std::int32_t instrument : {73, 999})
    {
        record.partParts[0].emplace_back();
        record.partParts[0].back().instrumentId = instrument;
        record.partParts[0].back().instrumentVersion = "old";
    }
    record.partParts[1] = {record.partParts[0][0]};
    mWrapper->StampInstrumentVersions(record);
    const std::string own = "3.3.4.6366";
    EXPECT_EQ(record.id.instrumentVersion, ""); // no description of instrument 60
    EXPECT_EQ(record.parts[0].instrumentVersion, own);
    EXPECT_EQ(record.parts[1].instrumentVersion, "");
    EXPECT_EQ(record.parts[2].instrumentVersion, own);
    EXPECT_EQ(record.id.instVersionPart1, own);
    EXPECT_EQ(record.id.instVersionPart2, "");
    EXPECT_EQ(record.partParts[0][0].instrumentVersion, own);
    EXPECT_EQ(record.partParts[0][1].instrumentVersion, "");
    EXPECT_EQ(record.partParts[1][0].instrumentVersion, own);
}
