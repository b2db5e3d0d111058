// Mini presets over in-memory parameters in a temporary folder: conditional keys, value texts,
// the reload rule, result codes shown in a recording popup, the undo step and the build errors.

#include "jucecorvanelib/src/actions/MiniPresetManager.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/widgets/tests/helpers/RootSampleSource.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Drives a mini preset manager from its XML declaration to its visible effects. The tests build a
// manager over a fake parameter table, then save or load small preset files or call its slots, and
// read the outcome from the table's values, the saved text, the popup's messages or the log. A
// load resets the declared keys and then applies the file's params in order, and the result of the
// last param decides whether an error is shown. Values of "gain" and "other" in a file run from 0
// to 200, so 150 reads as 0.75. The fixture's members are wired together before a manager is
// built, because the manager takes its surroundings at creation.
constexpr std::int32_t kOther = 103; // continuous, default 0.5
constexpr std::int32_t kSub = 104;   // a second discrete parameter of four items
constexpr std::int32_t kPath = 105;  // a file-path data parameter of 300 bytes
constexpr std::int32_t kLoading = 106; // the loading indicator, continuous

// Keeps what a report sends instead of showing it. Kinds and texts pile up in call order, so
// back() is the newest report, and mOpened counts the openings. Nothing is cleared between
// reports, so a test looks at the newest entry or compares with a count it took earlier.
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

/// A view of some parameters that journals, in order, the ids the model tells it have changed,
/// with the normalised value each had then.
class MiniPresetWriteProbe : public IViewControlled
{
public:
    // The ids handed to the base are the ones the probe hears about. A write to a parameter left
    // out of them does not appear in mWrites, which lets a test leave out keys it has no interest
    // in.
    MiniPresetWriteProbe(IParameterControllerGenerator& generator, const std::vector<std::int32_t>& ids)
        : IViewControlled(&generator, ids, nullptr)
    {
    }
    void UpdateViewFromModel(std::int32_t paramId) override
    {
        // The value is read during the notification, so two writes to one parameter leave two
        // entries with their own values, such as a reset to 0.5 followed by the file's 0.9.
        mWrites.emplace_back(paramId, GetParameterController(paramId).GetNormalizedValue());
    }
    // Drops the values and keeps the order, for tests that care only about which parameter was
    // written when.
    std::vector<std::int32_t> Ids() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& write : mWrites)
            ids.push_back(write.first);
        return ids;
    }
    std::vector<std::pair<std::int32_t, float>> mWrites;
};

/// A manager whose saved document cannot be started.
class MiniPresetManagerWithoutDocument : public MiniPresetManager
{
public:
    using MiniPresetManager::MiniPresetManager;

protected:
    // A null root node makes SaveInternal give up with result 4 before it writes a file.
    XmlNode* StartDocument(XmlDom&) override { return nullptr; }
};

// Holds one fake parameter table and everything a manager needs around it. Tests change the table
// directly to set up a state, and managers reach the same table through mGenerator, so both sides
// see each other's writes.
class MiniPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current value 0.1 differs from the default 0.5, so a test can tell a key that was
        // left alone from one that was reset.
        mFixture.mTable.mRows[kOther] = {FakeParameter::Kind::Continuous, "Other", 0, 0.1f, 0.5f, {}};
        mFixture.mTable.mRows[kSub] = {FakeParameter::Kind::Discrete, "Sub", 4, 0.0f, 0.0f, {}};
        // The tests' own generator takes the place of the shared one, so that a test can make the
        // controller look busy, attach an undo manager or mark a parameter as a file path through
        // its members.
        mFixture.mShared.mParameterControllerGenerator = &mGenerator;
        // The popup hangs below the root that the managers are given, which is how their reports
        // arrive in mPopup.
        mRoot.AddChild(&mPopup);
        mFixture.mShared.mRootComponent = &mRoot;
    }
    // mPopup is declared after mRoot and so is destroyed first. Taking it out here keeps the root
    // from holding a child that is already gone.
    void TearDown() override { mRoot.RemoveChild(&mPopup); }

    // Builds the manager most tests share; the attributes are spliced into its opening tag.
    // "label" is saved only while Mode is at item1 or item2, and "other" only if Sub is at item3
    // as well. The keys are declared in the order gain, label, other, mode, which the undo tests
    // rely on.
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
    // Wraps the params in a complete preset document, writes it below the temporary folder and
    // returns its path, ready to be passed to a load.
    std::string Write(const std::string& name, const std::string& params)
    {
        return mTree.Touch(name, "<?xml version=\"1.0\"?><rootnode><instrument_version value=\"1\"/>" + params + "</rootnode>");
    }
    // Puts a discrete parameter in the middle of the item's share of 0..1, well away from the
    // borders where rounding could pick a neighbour. Item 1 of 4 gives 1.5 / 4 = 0.375.
    static void SelectItem(FakeParameterTable& table, std::int32_t id, int item, int count)
    {
        table.SetValue(id, (static_cast<float>(item) + 0.5f) / static_cast<float>(count));
    }
    float Value(std::int32_t id) { return mFixture.mTable.Find(id)->mValue; }
    // Saves under the given name and returns the whole file as text. The check is an EXPECT
    // because an ASSERT can only be used in a function that returns void.
    std::string Saved(MiniPresetManager& mini, const std::string& name)
    {
        const std::string path = mTree.Path(name);
        EXPECT_EQ(mini.SaveInternal(path), 0);
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Looks a slot up by name and calls it with a text, as a connected signal would. If the slot
    // is missing, the ASSERT leaves only this helper and the calling test goes on.
    static void CallSlot(MiniPresetManager& mini, const char* name, const std::string& text)
    {
        SignalSlotEntry slot;
        ASSERT_TRUE(mini.GetSlot(name, slot)) << name;
        // The cast needs exactly this function type; a slot stored under another signature makes
        // any_cast throw.
        boost::any_cast<std::function<void(const std::string&)>>(slot.value)(text);
    }

    TempTree mTree;
    ActionsFixture mFixture;
    // Bound to the table inside mFixture, so mFixture has to be declared before it.
    TableGenerator mGenerator{mFixture.mTable};
    SmartComponent mRoot{"root"};
    RecordingPopup mPopup;
};

TEST_F(MiniPresetsTest, SavesTheKeysWhoseConditionsHoldAndReadsEveryKey)
{
    MiniPresetManager& mini = Make();
    // Item 1 meets the outer condition, while Sub still has its starting value 0, which is its
    // first item. So "label" is saved and the nested "other" is not.
    SelectItem(mFixture.mTable, kFakeDiscreteId, 1, 4);
    const std::string first = mTree.Path("sub/first.xml");
    ASSERT_EQ(mini.SaveInternal(first), 0) << "the missing folder is made";
    std::ifstream in(first);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find(R"(<instrument_version value="3.3.4.6366"/>)"), std::string::npos);
    EXPECT_NE(text.find(R"(<param key="gain" value="50.000000" normalized="0.250000"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(key="label")"), std::string::npos);
    EXPECT_EQ(text.find(R"(key="other")"), std::string::npos) << "the inner condition does not hold";
    // Now both the outer and the nested condition hold.
    SelectItem(mFixture.mTable, kSub, 3, 4);
    ASSERT_EQ(mini.SaveInternal(mTree.Path("both.xml")), 0);
    SelectItem(mFixture.mTable, kFakeDiscreteId, 0, 4);
    ASSERT_EQ(mini.SaveInternal(mTree.Path("none.xml")), 0);

    // A key saved under other conditions is still read; an unknown item gives 0.
    const std::string path =
        Write("read.xml", R"(<param key="other" value="100"/><param key="mode" value="nothing"/><param key="label" value="AAEC"/>)");
    // With Mode at item 3 neither condition holds, so "label" and "other" would not be saved now.
    // The load below still applies both, because conditions limit saving and not reading.
    SelectItem(mFixture.mTable, kFakeDiscreteId, 3, 4);
    mini.LoadPresetFrom(path);
    EXPECT_FLOAT_EQ(Value(kOther), 0.5f) << "100 of the ranged mapping 0..200";
    // "nothing" is none of Mode's items. The key falls back to 0 and does not count as an error.
    EXPECT_FLOAT_EQ(Value(kFakeDiscreteId), 0.0f);
    EXPECT_EQ(mFixture.mTable.Find(kFakeDataId)->mData[2], 2);
    EXPECT_EQ(mPopup.mOpened, 0);

    // The file's own templating is expanded.
    mini.LoadPresetFrom(Write("with.xml", R"(<with src="K" string="x"><param key="gain" value="150"/></with>)"
                                          R"(<for src="I" in="1,2"><param key="other" value="150"/></for>)"));
    // 150 of 200 is 0.75 for both keys. The param inside the loop is applied once for each of the
    // values 1 and 2, with the same result.
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.75f);
    EXPECT_FLOAT_EQ(Value(kOther), 0.75f);
    EXPECT_EQ(mPopup.mOpened, 0);

    // A save that fails keeps the old file and says so.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    const int failed = mini.SaveInternal(first);
    // The forced failure stays in force until it is taken back, so it is lifted before anything is
    // checked and cannot spoil a later save.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    EXPECT_EQ(failed, 5);
    std::ifstream again(first);
    // The text is compared with what the first save wrote, since a failed rename must leave the
    // earlier file as it was.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), text);
    EXPECT_EQ(mPopup.mMessages.back(), "An error occured when saving file " + first + ". File could not be written on disk.");
}

TEST_F(MiniPresetsTest, ReportsTheLastResultAndReloadsOnlyNewPaths)
{
    MiniPresetManager& mini = Make(R"(dont-reload="1")");
    // "x1" is no number, so "gain" fails, but "other" comes after it and succeeds. Only the last
    // param's result is reported, so this file loads without a popup, while the same two params in
    // the other order bring one up.
    const std::string goodLast = Write("good-last.xml", R"(<param key="gain" value="x1"/><param key="other" value="20"/>)");
    mini.LoadPresetFrom(goodLast);
    EXPECT_EQ(mPopup.mOpened, 0) << "a bad float followed by a good one";
    // 20 of 200. The reset had first moved "other" to its default 0.5, so 0.1 shows that the
    // file's value was applied after it.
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
    // Other paths were loaded in between, so this load makes goodLast the current path again.
    mini.LoadPresetFrom(goodLast);
    // A marker value: loading the file once more would bring "other" back to 0.1, so a remaining
    // 0.9 proves that the load was skipped.
    mFixture.mTable.SetValue(kOther, 0.9f);
    mini.LoadPresetFrom(windows);
    EXPECT_FLOAT_EQ(Value(kOther), 0.9f);

    // The resources slot joins its folder and the text with a separator; an empty text loads nothing.
    SignalSlotEntry slot;
    ASSERT_TRUE(mini.GetSlot("LoadPresetFromResourcesFolder", slot));
    const auto fromResources = boost::any_cast<std::function<void(const std::string&)>>(slot.value);
    // The file does not exist, so the error message reveals the path the slot put together.
    fromResources("../presets/none.xml");
    EXPECT_EQ(mPopup.mMessages.back(), "An error occured when loading file " +
                                           Resources::GetInstance().GetResourcesFolder() +
                                           "/../presets/none.xml. File could not be opened.");
    // The count is taken first because the popup already holds earlier messages; an empty text
    // must add none.
    const std::size_t shown = mPopup.mMessages.size();
    fromResources("");
    EXPECT_EQ(mPopup.mMessages.size(), shown);
}

TEST_F(MiniPresetsTest, TheLoadParameterLoadsUnlessTheControllerIsLoadingOrRestoring)
{
    MiniPresetManager& mini = Make(R"(load="Label")");
    const std::string file = Write("busy.xml", R"(<param key="other" value="100"/>)");
    // Stores a path in the data parameter named by "load" and tells the manager about it, as a
    // change in the model would.
    const auto setPath = [&](const std::string& path)
    {
        std::vector<std::uint8_t> bytes(path.begin(), path.end());
        // The zero byte ends the text. It must not become part of the path, which is compared with
        // the plain string below.
        bytes.push_back(0);
        mFixture.mTable.SetData(kFakeDataId, bytes);
        mini.UpdateViewFromModel(kFakeDataId);
    };
    mGenerator.mManagerBusy = true; // a state restore, not a preset load
    setPath(file);
    EXPECT_EQ(mini.GetCurrentPath(), file);
    EXPECT_FLOAT_EQ(Value(kOther), 0.1f) << "a restore only records the path";

    setPath("C:\\Presets\\busy.xml");
    EXPECT_EQ(mini.GetCurrentPath(), "C:/Presets/busy.xml") << "recorded with forward slashes";

    mGenerator.mManagerBusy = false;
    const std::string other = Write("idle.xml", R"(<param key="other" value="100"/>)");
    setPath(other);
    // With the controller idle the same kind of change does load: "other" moves from 0.1 to 100 /
    // 200 = 0.5.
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
    // One load makes one undo step, however many keys it writes. Otherwise the user would have to
    // undo the reset and each key separately.
    ASSERT_EQ(presets.mUndo.mChanges.size(), 1u) << "the load's own writes are not recorded";
    // The step is named after the file without its folder and extension.
    EXPECT_EQ(presets.mUndo.mChanges[0].name, "Load undo");
    // Recording is off while the load writes its keys and must be on again afterwards, or later
    // edits could not be undone.
    EXPECT_TRUE(presets.mUndo.IsEnabled());
    presets.mUndo.Undo();
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.3f);
    presets.mUndo.Redo();
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.9f);
    // presets is a local and dies before the fixture's mGenerator, so the pointer is cleared while
    // it is still valid.
    mGenerator.mPresets = nullptr;
}

TEST_F(MiniPresetsTest, FilePathKeysAreStoredBelowTheSamplesFolderAndTheFolderSlotPrefixesIt)
{
    mFixture.mTable.mRows[kPath] = {FakeParameter::Kind::Data, "Sample", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(300, 0)};
    // Marks the data parameter as a path, which makes its value plain text in the file; other data
    // is written in Base64.
    mGenerator.mFilePaths = {kPath};
    test::RootSampleSource source(mTree.MakeDir("samples") + "/");
    mFixture.mShared.mSampleSource = &source;
    MiniPresetManager& mini = mFixture.Add<MiniPresetManager>(
        R"(<mini_preset_manager title="paths"><param key="sample" name="Sample"/><param key="gain" name="Gain"/>
           </mini_preset_manager>)",
        &MiniPresetManager::Create);
    // The source is needed in the shared data only while the manager is created; the saves and
    // loads below still use its folder. Clearing it also keeps the fixture from pointing at a
    // local after the test.
    mFixture.mShared.mSampleSource = nullptr;
    const auto setPath = [&](const std::string& text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        // Filled with zeros to the parameter's full size, so the text ends at the first zero and
        // nothing of a longer earlier path remains.
        bytes.resize(300, 0);
        mFixture.mTable.SetData(kPath, bytes);
    };
    const auto path = [&] { return FakeParameterController(mFixture.mTable, kPath, nullptr).GetDataText(); };

    setPath(source.mRoot + "Drums/kick.wav");
    const std::string file = mTree.Path("kick.xml");
    ASSERT_EQ(mini.SaveInternal(file), 0);
    std::ifstream in(file);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The samples folder is cut from the front, so the preset still works when that folder lies
    // elsewhere.
    EXPECT_NE(text.find(R"(<param key="sample" value="Drums/kick.wav"/>)"), std::string::npos) << text;

    // Emptied first, so that the path found after the load can only have come from the file.
    setPath("");
    mini.LoadPresetFrom(file);
    EXPECT_EQ(path(), source.mRoot + "Drums/kick.wav") << "read back with the folder in front";
    EXPECT_EQ(mPopup.mOpened, 0);

    // The folder slot puts the samples folder directly in front of its text.
    mTree.Touch("samples/a.xml", R"(<?xml version="1.0"?><rootnode><param key="gain" value="150"/></rootnode>)");
    SignalSlotEntry slot;
    ASSERT_TRUE(mini.GetSlot("LoadPresetFromSampleFolder", slot));
    // The source's folder ends in a slash here, so the bare file name is enough to find the file
    // made above.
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
    // A leading slash or a drive letter makes a path absolute, and it gets no folder in front. A
    // relative path gets one only if the manager was created with a samples folder.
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
        // A manager takes its samples folder at creation, so each case needs one of its own.
        MiniPresetManager& mini = mFixture.Add<MiniPresetManager>(
            R"(<mini_preset_manager title="paths)" + std::to_string(n) +
                R"("><param key="sample" name="Sample"/></mini_preset_manager>)",
            &MiniPresetManager::Create);
        mFixture.mShared.mSampleSource = nullptr;
        // Cleared for each case, so the text of the case before cannot pass for this one's result.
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
    // Only the text of the path makes the round trip; no such sound file has to exist.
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
        // The body lands inside the opening tag. One that starts with ">" closes that tag early
        // and adds child elements, leaving off its own last ">" because the wrapper supplies it.
        // So ><param name="Gain"/ becomes a manager with one param that has no key.
        std::string body, error;
        // The function named as the thrower. Only the check of the load parameter comes from the
        // constructor, so that case alone overrides it.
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

// The written texts: a listed float by its item name, other data in Base64; a key inside the
// condition on "Mode" (item1 or item2) is written for either of its values only.
TEST_F(MiniPresetsTest, ValueTextsOfListedFloatsAndDataAndTheConditionsValues)
{
    MiniPresetManager& mini = Make();
    // All 16 bytes are saved, trailing zeros included, which gives 24 Base64 characters with two
    // of them padding.
    const std::vector<std::uint8_t> label{0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    mFixture.mTable.SetData(kFakeDataId, label);
    const struct
    {
        int item;
        // The middle of each item's quarter, as SelectItem sets it: item 2 gives 2.5 / 4 = 0.625.
        const char* normalized;
        bool labelWritten;
    } cases[] = {{0, "0.125000", false}, {1, "0.375000", true}, {2, "0.625000", true}, {3, "0.875000", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("Mode at item " + std::to_string(c.item));
        SelectItem(mFixture.mTable, kFakeDiscreteId, c.item, 4);
        const std::string text = Saved(mini, "texts" + std::to_string(c.item) + ".xml");
        EXPECT_NE(text.find(R"(<param key="mode" value="item)" + std::to_string(c.item) + R"(" normalized=")" +
                            c.normalized + R"("/>)"),
                  std::string::npos)
            << text;
        // Compares presence with expectation, so one line checks both that the key is written for
        // items 1 and 2 and that it is absent for 0 and 3.
        EXPECT_EQ(text.find(R"(<param key="label" value="AAECAAAAAAAAAAAAAAAAAA=="/>)") != std::string::npos,
                  c.labelWritten)
            << text;
    }
}

// Read back: an item name gives its index over the last index; Base64 data is zero-padded or cut
// to the parameter's 16 bytes; a key no param declares is passed over with result 0.
TEST_F(MiniPresetsTest, ReadsItemNamesAndDataToTheParametersSizeAndPassesOverUnknownKeys)
{
    MiniPresetManager& mini = Make();
    mini.LoadPresetFrom(Write("items.xml", R"(<param key="mode" value="item2"/><param key="label" value="AAEC"/>)"));
    // Reading divides by the last index, 3, and not by the number of items. The value 2/3 still
    // lies in the third quarter, so it selects the same item as the 0.625 that SelectItem would
    // set.
    EXPECT_FLOAT_EQ(Value(kFakeDiscreteId), 2.0f / 3.0f);
    // "AAEC" decodes to the three bytes 0, 1, 2, and the other thirteen are filled with zeros.
    EXPECT_EQ(mFixture.mTable.Find(kFakeDataId)->mData,
              (std::vector<std::uint8_t>{0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    mini.LoadPresetFrom(Write("long.xml", R"(<param key="label" value="AQIDBAUGBwgJCgsMDQ4PEBESExQ="/>)"));
    EXPECT_EQ(mFixture.mTable.Find(kFakeDataId)->mData,
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}))
        << "20 bytes cut to 16";

    // The bad "gain" comes first and its error is replaced by the result of "zzz", which is 0.
    mini.LoadPresetFrom(Write("unknown.xml", R"(<param key="gain" value="x1"/><param key="zzz" value="1"/>)"));
    EXPECT_EQ(mPopup.mOpened, 0) << "the unknown last key decides: 0";
}

// A file path read back is cut to 256 bytes; the sample-folder slot puts the folder directly in
// front of its text, with no separator between.
TEST_F(MiniPresetsTest, StoredPathsAreCutAndTheSampleFolderSlotAddsNoSeparator)
{
    mFixture.mTable.mRows[kPath] = {FakeParameter::Kind::Data, "Sample", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(300, 0)};
    mGenerator.mFilePaths = {kPath};
    // No slash is added to the folder here, so the slot's text runs straight on from the folder's
    // name.
    test::RootSampleSource source(mTree.MakeDir("samples"));
    mFixture.mShared.mSampleSource = &source;
    MiniPresetManager& mini = mFixture.Add<MiniPresetManager>(
        R"(<mini_preset_manager title="cut"><param key="sample" name="Sample"/></mini_preset_manager>)",
        &MiniPresetManager::Create);
    mFixture.mShared.mSampleSource = nullptr;

    // The text has 291 characters and the parameter holds 300, so it is the reader that shortens
    // it and not the parameter. The leading slash keeps the samples folder from being put in
    // front.
    const std::string longPath = "/" + std::string(290, 'a');
    mini.LoadPresetFrom(Write("long-path.xml", R"(<param key="sample" value=")" + longPath + R"("/>)"));
    EXPECT_EQ(FakeParameterController(mFixture.mTable, kPath, nullptr).GetDataText(), longPath.substr(0, 256));

    CallSlot(mini, "LoadPresetFromSampleFolder", "a.xml");
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(mPopup.mMessages.empty());
    EXPECT_EQ(mPopup.mMessages.back(),
              "An error occured when loading file " + source.mRoot + "a.xml. File could not be opened.");
}

// A key the file leaves out goes back to its default, unless its parameter is not resettable.
TEST_F(MiniPresetsTest, KeysLeftOutAreResetUnlessTheirParameterIsNot)
{
    for (const bool resettable : {true, false})
    {
        SCOPED_TRACE(resettable ? "resettable" : "not resettable");
        mFixture.mTable.mRows[kOther].mResettable = resettable;
        // Set anew in each round: the first one resets the parameter to 0.5, and the second must
        // start from 0.1 to show that nothing moved it.
        mFixture.mTable.SetValue(kOther, 0.1f);
        MiniPresetManager& mini = Make();
        mini.LoadPresetFrom(Write("gain-only.xml", R"(<param key="gain" value="20"/>)"));
        // 20 of 200. The file's own key is applied in both rounds; only the key it leaves out
        // depends on the flag.
        EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.1f);
        EXPECT_FLOAT_EQ(Value(kOther), resettable ? 0.5f : 0.1f);
    }
}

// What a bad file or a failed save logs on the manager's channel and shows in the popup.
TEST_F(MiniPresetsTest, BadFilesAndFailedSavesAreLoggedAndReported)
{
    LogCapture log({MiniPresetManager::kChannel});
    MiniPresetManager& mini = Make();
    const struct
    {
        const char* params;
        // A param without a key or without a value counts as corrupted content too, but logs
        // nothing.
        const char* logged; ///< empty: nothing
    } cases[] = {
        {R"(<param key="gain" value="x1"/>)", " cannot decode float value for key gain"},
        {R"(<param key="label" value="@@@"/>)", " cannot decode data for key label"},
        {R"(<param value="1"/>)", ""},
        {R"(<param key="gain"/>)", ""},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.params);
        // Emptied for each case, since the silent ones require that no line at all was logged.
        log.Clear();
        const std::string path = Write("bad" + std::to_string(n++) + ".xml", c.params);
        mini.LoadPresetFrom(path);
        ASSERT_FALSE(mPopup.mMessages.empty());
        EXPECT_EQ(mPopup.mMessages.back(), "An error occured when loading file " + path + ". File content is corrupted.");
        if (*c.logged != '\0')
            EXPECT_TRUE(log.HasMessage(MiniPresetManager::kChannel, CLog::kError, c.logged));
        else
            EXPECT_EQ(log.LineCount(), 0u);
    }

    const std::string unwritable = mTree.Path("unwritable.xml");
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    // Result 5 stands for a file that could not be written, and 4, further down, for a document
    // that could not be built. Both are logged and shown, with different texts.
    const int failed = mini.SaveInternal(unwritable);
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    EXPECT_EQ(failed, 5);
    EXPECT_TRUE(log.HasMessage(MiniPresetManager::kChannel, CLog::kError, " Failed to save preset " + unwritable));

    // Built directly and not from XML, with one unconditional key and the root that holds the
    // popup.
    MiniPresetManagerWithoutDocument broken("broken", &mGenerator, {{"gain", kFakeContinuousId, {}}}, {}, &mRoot);
    const std::string never = mTree.Path("never.xml");
    EXPECT_EQ(broken.SaveInternal(never), 4);
    EXPECT_TRUE(log.HasMessage(MiniPresetManager::kChannel, CLog::kError, " Error on creating XML document."));
    EXPECT_EQ(mPopup.mMessages.back(),
              "An error occured when saving file " + never + ". File content could not be created.");
    EXPECT_EQ(mPopup.mKinds.back(), IMessagePopup::kError);
}

// The loading indicator is 1 while a load or a restore writes, and 0 again after (also after a
// load that fails).
TEST_F(MiniPresetsTest, TheLoadingIndicatorFramesEveryLoadAndRestore)
{
    // The row has to exist before the manager is made, because "preset-loading" refers to it by
    // name.
    mFixture.mTable.mRows[kLoading] = {FakeParameter::Kind::Continuous, "Loading", 0, 0.0f, 0.0f, {}};
    UndoPresetManager presets;
    mGenerator.mPresets = &presets;
    MiniPresetManager& mini = Make(R"(preset-loading="Loading" undo-redo-transaction="1")");
    // Only the indicator and "gain" are watched, so the resets of the other keys do not show up in
    // the journal.
    MiniPresetWriteProbe probe(mGenerator, {kLoading, kFakeContinuousId});
    using Writes = std::vector<std::pair<std::int32_t, float>>;

    mini.LoadPresetFrom(Write("framed.xml", R"(<param key="gain" value="180"/>)"));
    // Taking the journal with exchange also empties it, so each check sees only the writes since
    // the last one. Gain goes to its default 0.5 and then to 180 / 200 = 0.9, with the indicator
    // at 1 around both.
    EXPECT_EQ(std::exchange(probe.mWrites, {}),
              (Writes{{kLoading, 1.0f}, {kFakeContinuousId, 0.5f}, {kFakeContinuousId, 0.9f}, {kLoading, 0.0f}}))
        << "the reset, then the file's value";
    presets.mUndo.Undo();
    // An undo writes the saved 0.25 straight back, without resetting the key first.
    EXPECT_EQ(std::exchange(probe.mWrites, {}), (Writes{{kLoading, 1.0f}, {kFakeContinuousId, 0.25f}, {kLoading, 0.0f}}));

    mini.LoadPresetFrom(mTree.Path("absent.xml"));
    // A file that cannot be opened leaves the keys alone: not even the reset takes place, yet the
    // indicator still goes on and off.
    EXPECT_EQ(std::exchange(probe.mWrites, {}), (Writes{{kLoading, 1.0f}, {kLoading, 0.0f}}));
    mGenerator.mPresets = nullptr;
}

// Undo restores the keys that held before the load, last declared first unless "reversed-undo" is
// off; a value that no longer reads back stops the restore, reported without a path. Under
// "dont-reload" the redo of a load whose path is still current changes nothing.
TEST_F(MiniPresetsTest, UndoRestoresInTheChosenOrderStopsAtABadValueAndRedoKeepsTheReloadRule)
{
    UndoPresetManager presets;
    mGenerator.mPresets = &presets;
    const std::string file =
        Write("three.xml", R"(<param key="gain" value="180"/><param key="label" value="AAEC"/><param key="mode" value="item3"/>)");
    const struct
    {
        const char* attributes;
        std::vector<std::int32_t> restored;
    } cases[] = {
        {"", {kFakeDiscreteId, kFakeDataId, kFakeContinuousId}},
        {R"(reversed-undo="0")", {kFakeContinuousId, kFakeDataId, kFakeDiscreteId}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        mFixture.mTable.SetValue(kFakeContinuousId, 0.3f);
        // The undo step keeps just the keys whose conditions held before the load. With Sub at its
        // first item "other" is not among them, which leaves gain, label and mode.
        SelectItem(mFixture.mTable, kFakeDiscreteId, 2, 4); // "label" holds
        mFixture.mTable.SetData(kFakeDataId, std::vector<std::uint8_t>(16, 7));
        MiniPresetManager& mini = Make(std::string(R"(undo-redo-transaction="1" )") + c.attributes);
        mini.LoadPresetFrom(file);
        // Created after the load, so it records nothing but the undo's writes.
        MiniPresetWriteProbe probe(mGenerator, {kFakeContinuousId, kFakeDiscreteId, kFakeDataId});
        presets.mUndo.Undo();
        EXPECT_EQ(probe.Ids(), c.restored);
        EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.3f);
    }

    // "Mode" stops being a list: its saved item name is no number any more, so the restore stops there.
    mFixture.mTable.SetValue(kFakeContinuousId, 0.3f);
    MiniPresetManager& mini = Make(R"(undo-redo-transaction="1")");
    mini.LoadPresetFrom(file);
    // In reversed order "mode" is restored first, and its saved text is an item name that a
    // continuous parameter cannot read. The restore ends there, before it gets to "gain", which
    // keeps the loaded 0.9.
    mFixture.mTable.mRows[kFakeDiscreteId] = {FakeParameter::Kind::Continuous, "Mode", 0, 0.0f, 0.0f, {}};
    presets.mUndo.Undo();
    // A restore has no file, so the place of the path in the message stays empty.
    EXPECT_EQ(mPopup.mMessages.back(), "An error occured when loading file . File content is corrupted.");
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.9f) << "the keys after it are left";

    // Mode has to be a list again before the next manager is made, because a condition on a
    // parameter that is not discrete is refused at creation.
    mFixture.mTable.mRows[kFakeDiscreteId] = {FakeParameter::Kind::Discrete, "Mode", 4, 0.0f, 0.0f, {}};
    mFixture.mTable.SetValue(kFakeContinuousId, 0.3f);
    MiniPresetManager& once = Make(R"(undo-redo-transaction="1" dont-reload="1")");
    once.LoadPresetFrom(Write("once.xml", R"(<param key="gain" value="180"/>)"));
    presets.mUndo.Undo();
    ASSERT_FLOAT_EQ(Value(kFakeContinuousId), 0.3f);
    // An undo brings back values but leaves the current path alone. The redo loads that same path,
    // and "dont-reload" turns it away, so "gain" stays at 0.3 and does not go to 0.9.
    presets.mUndo.Redo();
    EXPECT_FLOAT_EQ(Value(kFakeContinuousId), 0.3f) << "the path is still the current one";
    mGenerator.mPresets = nullptr;
}

} // namespace
