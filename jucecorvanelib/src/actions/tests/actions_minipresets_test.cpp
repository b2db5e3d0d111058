// Mini presets over in-memory parameters in a temporary folder: conditional keys, value texts,
// the reload rule, result codes shown in a recording popup, the undo step and the build errors.

#include "jucecorvanelib/src/actions/MiniPresetManager.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/widgets/tests/helpers/RootSampleSource.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr std::int32_t kOther = 103; // continuous, default 0.5
constexpr std::int32_t kSub = 104;   // a second discrete parameter of four items
constexpr std::int32_t kPath = 105;  // a file-path data parameter of 300 bytes

class RecordingPopup : public SmartComponent, public IMessagePopup
{
public:
    RecordingPopup() : SmartComponent("MessagePopup") {}
    void SetType(int kind) override { mKinds.push_back(kind); }
    void SetMessage(const std::string& text) override { mMessages.push_back(text); }
    void OpenPopup() override { ++mOpened; }
    std::vector<int> mKinds;
    std::vector<std::string> mMessages;
    int mOpened = 0;
};

class MiniPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFixture.mTable.mRows[kOther] = {FakeParameter::Kind::Continuous, "Other", 0, 0.1f, 0.5f, {}};
        mFixture.mTable.mRows[kSub] = {FakeParameter::Kind::Discrete, "Sub", 4, 0.0f, 0.0f, {}};
        mFixture.mShared.mParameterControllerGenerator = &mGenerator;
        mRoot.AddChild(&mPopup);
        mFixture.mShared.mRootComponent = &mRoot;
    }
    void TearDown() override { mRoot.RemoveChild(&mPopup); }

    MiniPresetManager& Make(const std::string& attributes = "")
    {
        return mFixture.Add<MiniPresetManager>(
            R"(<mini_preset_manager title="mini" )" + attributes + R"(>
                 <param key="gain" name="Gain"/>
                 <condition param="Mode" value="item1" value2="item2">
                   <param key="label" name="Label"/>
                   <condition param="Sub" value1="item3"><param key="other" name="Other"/></condition>
                 </condition>
                 <param key="mode" name="Mode"/>
               </mini_preset_manager>)",
            &MiniPresetManager::Create);
    }
    std::string Write(const std::string& name, const std::string& params)
    {
        return mTree.Touch(name, "<?xml version=\"1.0\"?><rootnode><instrument_version value=\"1\"/>" + params + "</rootnode>");
    }
    static void SelectItem(FakeParameterTable& table, std::int32_t id, int item, int count)
    {
        table.SetValue(id, (static_cast<float>(item) + 0.5f) / static_cast<float>(count));
    }
    float Value(std::int32_t id) { return mFixture.mTable.Find(id)->mValue; }

    TempTree mTree;
    ActionsFixture mFixture;
    TableGenerator mGenerator{mFixture.mTable};
    SmartComponent mRoot{"root"};
    RecordingPopup mPopup;
};

TEST_F(MiniPresetsTest, SavesTheKeysWhoseConditionsHoldAndReadsEveryKey)
{
    MiniPresetManager& mini = Make();
    SelectItem(mFixture.mTable, kFakeDiscreteId, 1, 4);
    const std::string first = mTree.Path("sub/first.xml");
    ASSERT_EQ(mini.SaveInternal(first), 0) << "the missing folder is made";
    std::ifstream in(first);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find(R"(<instrument_version value="3.3.4.6366"/>)"), std::string::npos);
    EXPECT_NE(text.find(R"(<param key="gain" value="50.000000" normalized="0.250000"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(key="label")"), std::string::npos);
    EXPECT_EQ(text.find(R"(key="other")"), std::string::npos) << "the inner condition does not hold";
    SelectItem(mFixture.mTable, kSub, 3, 4);
    ASSERT_EQ(mini.SaveInternal(mTree.Path("both.xml")), 0);
    SelectItem(mFixture.mTable, kFakeDiscreteId, 0, 4);
    ASSERT_EQ(mini.SaveInternal(mTree.Path("none.xml")), 0);

    // A key saved under other conditions is still read; an unknown item gives 0.
    const std::string path =
        Write("read.xml", R"(<param key="other" value="100"/><param key="mode" value="nothing"/><param key="label" value="AAEC"/>)");
    SelectItem(mFixture.mTable, kFakeDiscreteId, 3, 4);
    mini.LoadPresetFrom(path);
    EXPECT_FLOAT_EQ(Value(kOther), 0.5f) << "100 of the ranged mapping 0..200";
    EXPECT_FLOAT_EQ(Value(kFakeDiscreteId), 0.0f);
    EXPECT_EQ(mFixture.mTable.Find(kFakeDataId)->mData[2], 2);
    EXPECT_EQ(mPopup.mOpened, 0);

    // The file's own templating is expanded.
    mini.LoadPresetFrom(Write("with.xml", R"(<with src="K" string="x"><param key="gain" value="150"/></with>)"
                                          R"(<for src="I" in="1,2"><param key="other" value="150"/></for>)"));
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.75f);
    EXPECT_FLOAT_EQ(Value(kOther), 0.75f);
    EXPECT_EQ(mPopup.mOpened, 0);

    // A save that fails keeps the old file and says so.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    const int failed = mini.SaveInternal(first);
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    EXPECT_EQ(failed, 5);
    std::ifstream again(first);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), text);
    EXPECT_EQ(mPopup.mMessages.back(), "An error occured when saving file " + first + ". File could not be written on disk.");
}

TEST_F(MiniPresetsTest, ReportsTheLastResultAndReloadsOnlyNewPaths)
{
    MiniPresetManager& mini = Make(R"(dont-reload="1")");
    const std::string goodLast = Write("good-last.xml", R"(<param key="gain" value="x1"/><param key="other" value="20"/>)");
    mini.LoadPresetFrom(goodLast);
    EXPECT_EQ(mPopup.mOpened, 0) << "a bad float followed by a good one";
    EXPECT_FLOAT_EQ(Value(kOther), 0.1f);

    const std::string badLast = Write("bad-last.xml", R"(<param key="other" value="20"/><param key="gain" value="x1"/>)");
    mini.LoadPresetFrom(badLast);
    ASSERT_EQ(mPopup.mOpened, 1);
    EXPECT_EQ(mPopup.mKinds.back(), IMessagePopup::kError);
    EXPECT_EQ(mPopup.mMessages.back(),
              "An error occured when loading file " + badLast + ". File content is corrupted.");

    mini.LoadPresetFrom(mTree.Path("missing.xml"));
    EXPECT_EQ(mPopup.mMessages.back(),
              "An error occured when loading file " + mTree.Path("missing.xml") + ". File could not be opened.");

    // The same path with backslashes is not loaded again.
    std::string windows = goodLast;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    mini.LoadPresetFrom(goodLast);
    mFixture.mTable.SetValue(kOther, 0.9f);
    mini.LoadPresetFrom(windows);
    EXPECT_FLOAT_EQ(Value(kOther), 0.9f);

    // The resources slot joins its folder and the text with a separator; an empty text loads nothing.
    SignalSlotEntry slot;
    ASSERT_TRUE(mini.GetSlot("LoadPresetFromResourcesFolder", slot));
    const auto fromResources = boost::any_cast<std::function<void(const std::string&)>>(slot.value);
    fromResources("../presets/none.xml");
    EXPECT_EQ(mPopup.mMessages.back(), "An error occured when loading file " +
                                           Resources::GetInstance().GetResourcesFolder() +
                                           "/../presets/none.xml. File could not be opened.");
    const std::size_t shown = mPopup.mMessages.size();
    fromResources("");
    EXPECT_EQ(mPopup.mMessages.size(), shown);
}

TEST_F(MiniPresetsTest, TheLoadParameterLoadsUnlessTheControllerIsLoadingOrRestoring)
{
    MiniPresetManager& mini = Make(R"(load="Label")");
    const std::string file = Write("busy.xml", R"(<param key="other" value="100"/>)");
    const auto setPath = [&](const std::string& path)
    {
        std::vector<std::uint8_t> bytes(path.begin(), path.end());
        bytes.push_back(0);
        mFixture.mTable.SetData(kFakeDataId, bytes);
        mini.UpdateViewFromModel(kFakeDataId);
    };
    mGenerator.mManagerBusy = true; // a state restore, not a preset load
    setPath(file);
    EXPECT_EQ(mini.GetCurrentPath(), file);
    EXPECT_FLOAT_EQ(Value(kOther), 0.1f) << "a restore only records the path";

    mGenerator.mManagerBusy = false;
    const std::string other = Write("idle.xml", R"(<param key="other" value="100"/>)");
    setPath(other);
    EXPECT_FLOAT_EQ(Value(kOther), 0.5f);
}

TEST_F(MiniPresetsTest, UndoRestoresTheKeysLastFirst)
{
    UndoPresetManager presets;
    mGenerator.mPresets = &presets;
    MiniPresetManager& mini = Make(R"(undo-redo-transaction="1")");
    mFixture.mTable.SetValue(kFakeContinuousId, 0.3f);
    const std::string path = Write("undo.xml", R"(<param key="gain" value="180"/>)");
    mini.LoadPresetFrom(path);
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.9f);
    ASSERT_EQ(presets.mUndo.mChanges.size(), 1u) << "the load's own writes are not recorded";
    EXPECT_EQ(presets.mUndo.mChanges[0].name, "Load undo");
    EXPECT_TRUE(presets.mUndo.IsEnabled());
    presets.mUndo.Undo();
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.3f);
    presets.mUndo.Redo();
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.9f);
    mGenerator.mPresets = nullptr;
}

TEST_F(MiniPresetsTest, FilePathKeysAreStoredBelowTheSamplesFolderAndTheFolderSlotPrefixesIt)
{
    mFixture.mTable.mRows[kPath] = {FakeParameter::Kind::Data, "Sample", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(300, 0)};
    mGenerator.mFilePaths = {kPath};
    test::RootSampleSource source(mTree.MakeDir("samples") + "/");
    mFixture.mShared.mSampleSource = &source;
    MiniPresetManager& mini = mFixture.Add<MiniPresetManager>(
        R"(<mini_preset_manager title="paths"><param key="sample" name="Sample"/><param key="gain" name="Gain"/>
           </mini_preset_manager>)",
        &MiniPresetManager::Create);
    mFixture.mShared.mSampleSource = nullptr;
    const auto setPath = [&](const std::string& text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.resize(300, 0);
        mFixture.mTable.SetData(kPath, bytes);
    };
    const auto path = [&] { return FakeParameterController(mFixture.mTable, kPath, nullptr).GetDataText(); };

    setPath(source.mRoot + "Drums/kick.wav");
    const std::string file = mTree.Path("kick.xml");
    ASSERT_EQ(mini.SaveInternal(file), 0);
    std::ifstream in(file);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find(R"(<param key="sample" value="Drums/kick.wav"/>)"), std::string::npos) << text;

    setPath("");
    mini.LoadPresetFrom(file);
    EXPECT_EQ(path(), source.mRoot + "Drums/kick.wav") << "read back with the folder in front";
    EXPECT_EQ(mPopup.mOpened, 0);

    // The folder slot puts the samples folder directly in front of its text.
    mTree.Touch("samples/a.xml", R"(<?xml version="1.0"?><rootnode><param key="gain" value="150"/></rootnode>)");
    SignalSlotEntry slot;
    ASSERT_TRUE(mini.GetSlot("LoadPresetFromSampleFolder", slot));
    boost::any_cast<std::function<void(const std::string&)>>(slot.value)("a.xml");
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.75f);
    EXPECT_EQ(path(), "") << "a key the file leaves out is reset";
    EXPECT_EQ(mPopup.mOpened, 0);
}

// A path outside the samples folder (or any path without one) is written whole and must come back
// whole; a relative text read back gets the folder in front, with its backslashes turned.
TEST_F(MiniPresetsTest, FilePathKeysComeBackAsTheyWereSaved)
{
    mFixture.mTable.mRows[kPath] = {FakeParameter::Kind::Data, "Sample", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(300, 0)};
    mGenerator.mFilePaths = {kPath};
    test::RootSampleSource source(mTree.MakeDir("samples") + "/");
    const struct
    {
        bool withSamples;
        std::string stored; // the value text in the file
        std::string expected;
    } cases[] = {
        {true, "/elsewhere/snare.wav", "/elsewhere/snare.wav"},
        {false, "/elsewhere/snare.wav", "/elsewhere/snare.wav"},
        {true, "C:\\Samples\\snare.wav", "C:/Samples/snare.wav"},
        {true, "Drums\\kick.wav", source.mRoot + "Drums/kick.wav"},
        {false, "Drums/kick.wav", "Drums/kick.wav"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored + (c.withSamples ? " with" : " without") + " a samples folder");
        mFixture.mShared.mSampleSource = c.withSamples ? &source : nullptr;
        MiniPresetManager& mini = mFixture.Add<MiniPresetManager>(
            R"(<mini_preset_manager title="paths)" + std::to_string(n) +
                R"("><param key="sample" name="Sample"/></mini_preset_manager>)",
            &MiniPresetManager::Create);
        mFixture.mShared.mSampleSource = nullptr;
        mFixture.mTable.SetData(kPath, std::vector<std::uint8_t>(300, 0));
        mini.LoadPresetFrom(Write("path" + std::to_string(n++) + ".xml",
                                  R"(<param key="sample" value=")" + c.stored + R"("/>)"));
        EXPECT_EQ(FakeParameterController(mFixture.mTable, kPath, nullptr).GetDataText(), c.expected);
        EXPECT_EQ(mPopup.mOpened, 0);
    }

    // Saved and loaded again without a samples folder: the whole path survives.
    MiniPresetManager& mini = mFixture.Add<MiniPresetManager>(
        R"(<mini_preset_manager title="round"><param key="sample" name="Sample"/></mini_preset_manager>)",
        &MiniPresetManager::Create);
    const std::string full = mTree.Path("elsewhere/tom.wav");
    std::vector<std::uint8_t> bytes(full.begin(), full.end());
    bytes.resize(300, 0);
    mFixture.mTable.SetData(kPath, bytes);
    const std::string file = mTree.Path("round.xml");
    ASSERT_EQ(mini.SaveInternal(file), 0);
    mFixture.mTable.SetData(kPath, std::vector<std::uint8_t>(300, 0));
    mini.LoadPresetFrom(file);
    EXPECT_EQ(FakeParameterController(mFixture.mTable, kPath, nullptr).GetDataText(), full);
}

TEST_F(MiniPresetsTest, CreationErrorsNameTheirCause)
{
    const struct
    {
        std::string body, error;
        const char* source = "Corvane::JuceCorvaneLib::MiniPresetManager::CreateImpl";
        int line = 0; ///< 0: the thrower's line is not fixed
    } cases[] = {
        {R"(load="Gain")", "[MiniPresetManager] Load param should be a data representing a file path. [m]",
         "Corvane::JuceCorvaneLib::MiniPresetManager::MiniPresetManager"},
        {R"(><param key="k" name="Gain"/><param key="k" name="Other"/)",
         "[MiniPresetManager] Key: k already found. [m]"},
        {R"(><condition param="Mode"/)", "[MiniPresetManager] Condition values are undefined. Make sure to "
                                         "define them as value=\"MyFirstValue\" (or "
                                         "value1=\"MyFirstValue\") value2=\"MySecondValue\" etc."},
        {R"(><condition param="Gain" value="a"/)",
         "[MiniPresetManager] Condition parameter must be discrete: Gain [m]"},
        {R"(><condition param="Mode" value="item9"/)",
         "[MiniPresetManager] Condition value item9 not valid for parameter Mode [m]"},
        {R"(><param name="Gain"/)", "Attribute (key) required not defined"},
        {R"(><param key="k"/)", "Attribute (name) required not defined"},
        {R"(><condition value="a"><param key="k" name="Gain"/></condition)", "Attribute (param) required not defined"},
    };
    for (const auto& c : cases)
    {
        const std::string xml = "<mini_preset_manager title=\"m\" " + c.body + "></mini_preset_manager>";
        SCOPED_TRACE(xml);
        ExpectLocatedText(ErrorOf([&] { mFixture.Add<MiniPresetManager>(xml, &MiniPresetManager::Create); }),
                          c.error, c.source, c.line);
    }
}

} // namespace
