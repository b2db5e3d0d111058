// A load into one voice of the edited preset and a single-to-multi conversion each make one step
// of the real undo history, and one undo takes back everything they changed. The manager
// records its loads the way the controller does: a snapshot when loading starts, one change
// back to it when loading ends.

#include "jucecorvanelib/src/PresetManager/tests/helpers/PresetManagerDoubles.h"
#include "wrapperlib/src/GUI/UndoSystem.h"

#include "basictools/tests/helpers/TempTree.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace Corvane::JuceCorvaneLib;
using Corvane::WrapperLib::UndoSystem;
using PresetManagerTesting::RecordingBrowser;
using PresetManagerTesting::TableParamWrapper;

class RecordingManager : public IPresetManager
{
public:
    explicit RecordingManager(UndoSystem& undo) : mUndo(undo) {}
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    void SetPresetLoading(bool loading, std::int32_t slot) override
    {
        if (loading)
            StartPresetUndoRecord(slot);
        else
            FinishPresetUndoRecord();
    }
    void StartPresetUndoRecord(std::int32_t) override
    {
        if (mRecording)
            return;
        mRecording = true;
        mBefore = Snapshot();
        ++mStarted;
    }
    void FinishPresetUndoRecord() override
    {
        if (!mRecording)
            return;
        mRecording = false;
        const State before = mBefore, after = Snapshot();
        mUndo.AddLambdaChange([this, after] { return Restore(after); }, [this, before] { return Restore(before); },
                              "Preset Load");
    }
    void AbortPresetUndoRecord() override { mRecording = false; }

    TableParamWrapper* mTable = nullptr;
    int mStarted = 0;

private:
    struct State
    {
        PresetData edited;
        std::map<unsigned, float> values;
    };
    State Snapshot()
    {
        State state{GetEditedPreset(), {}};
        for (const auto& [id, param] : mTable->mParams)
            state.values[id] = param.value;
        return state;
    }
    bool Restore(const State& state)
    {
        GetEditedPreset() = state.edited;
        for (const auto& [id, value] : state.values)
            mTable->mParams.at(id).value = value;
        return true;
    }

    UndoSystem& mUndo;
    bool mRecording = false;
    State mBefore;
};

class ConversionUndo : public ::testing::Test
{
protected:
    static constexpr std::int32_t kVoices = 13; // twelve voices, "Voice1_" to "Voice12_"

    void SetUp() override
    {
        auto wrapper = std::make_unique<TableParamWrapper>();
        mManager.mTable = wrapper.get();
        wrapper->mParams = {{1, {"Voice1_Cut", 0, 0.1f}}, {2, {"Voice2_Cut", 1, 0.2f}}, {3, {"Voice3_Cut", 2, 0.3f}}};
        mManager.SetPresetParamWrapper(std::move(wrapper));
        auto browser = std::make_unique<RecordingBrowser>(mFolder);
        mBrowser = browser.get();
        mManager.SetPresetBrowserController(std::move(browser));
        mManager.GetEditedPreset().id = Id("Edited");
    }
    static PresetDataId Id(const std::string& name)
    {
        PresetDataId id;
        id.name = name;
        id.pack = "Bank";
        id.instrumentId = kVoices;
        return id;
    }
    /// A preset file whose first voice sets "Cut" to `cut`, known to the browser.
    PresetDataId WritePreset(const std::string& name, float cut)
    {
        PresetData preset;
        preset.id = Id(name);
        preset.paramValues["Voice1_Cut"] = cut;
        const std::filesystem::path path = mFolder / (name + ".xml");
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        mBrowser->mFiles["Bank/" + name] = path;
        return preset.id;
    }
    float Cut(unsigned id) const { return mManager.mTable->mParams.at(id).value; }

    juce::ScopedJuceInitialiser_GUI mJuce;
    std::int64_t mNow = 10'000'000'000; // past the quiet time after the (never made) last clear
    UndoSystem mUndo{[this] { return mNow; }};
    RecordingManager mManager{mUndo};
    RecordingBrowser* mBrowser = nullptr;
    TempTree mTree;
    const std::filesystem::path mFolder = mTree.Root();
};

TEST_F(ConversionUndo, AVoiceLoadIsOneNamedStepThatUndoTakesBack)
{
    const PresetDataId bright = WritePreset("Bright", 0.9f);
    mManager.GetEditedPreset().parts = {Id("First"), Id("Second"), Id("Third")};

    ASSERT_TRUE(mManager.LoadPresetAsChildOfCurrentSlot(bright, 0, 1));
    EXPECT_FLOAT_EQ(Cut(2), 0.9f);
    EXPECT_EQ(mManager.GetEditedPreset().parts[1].name, "Bright");
    ASSERT_EQ(mUndo.GetTransactionCount(), 1);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Single 2 Load : Bright");
    EXPECT_FALSE(mUndo.IsNamedTransactionOpen());

    // The next edit opens a step of its own.
    mUndo.AddLambdaChange([] { return true; }, [] { return true; }, "Edit");
    EXPECT_EQ(mUndo.GetTransactionCount(), 2);
    mUndo.Undo();
    mUndo.Undo();
    EXPECT_FLOAT_EQ(Cut(2), 0.2f);
    EXPECT_EQ(mManager.GetEditedPreset().parts[1].name, "Second");

    // A preset that cannot be read leaves no step and no group open.
    mUndo.Redo();
    const int count = mUndo.GetTransactionCount();
    EXPECT_FALSE(mManager.LoadPresetAsChildOfCurrentSlot(Id("Missing"), 0, 2));
    EXPECT_EQ(mUndo.GetTransactionCount(), count);
    EXPECT_FALSE(mUndo.IsNamedTransactionOpen());
}

TEST_F(ConversionUndo, SingleToMultiIsOneStepThatUndoTakesBack)
{
    mManager.mTable->mParams.at(1).value = 0.75f;
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(true);
    EXPECT_EQ(mManager.GetEditedPreset().id.mode, 1);
    EXPECT_FLOAT_EQ(Cut(2), 0.75f);
    EXPECT_FLOAT_EQ(Cut(3), 0.75f);
    ASSERT_EQ(mUndo.GetTransactionCount(), 1);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Convert to Multi");
    EXPECT_FALSE(mUndo.IsNamedTransactionOpen());

    mUndo.Undo();
    EXPECT_EQ(mManager.GetEditedPreset().id.mode, 0);
    EXPECT_FLOAT_EQ(Cut(2), 0.2f);
    EXPECT_FLOAT_EQ(Cut(3), 0.3f);
    EXPECT_FALSE(mUndo.CanUndo());

    // Already multi: no record is taken and no step is made.
    mUndo.Redo();
    const int started = mManager.mStarted;
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(true);
    EXPECT_EQ(mManager.mStarted, started);
    EXPECT_EQ(mUndo.GetTransactionCount(), 1);
}

TEST_F(ConversionUndo, InsideAGroupTheCallerOpenedBothJoinIt)
{
    const PresetDataId bright = WritePreset("Bright", 0.9f);
    mUndo.BeginNamedTransaction("Outer", true);
    mManager.LoadPresetAsChildOfCurrentSlot(bright, 0, 2);
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(false);
    EXPECT_TRUE(mUndo.IsNamedTransactionOpen());
    mUndo.EndNamedTransaction(false);
    ASSERT_EQ(mUndo.GetTransactionCount(), 1);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Outer");
    mUndo.Undo();
    EXPECT_FLOAT_EQ(Cut(3), 0.3f);
}

} // namespace
