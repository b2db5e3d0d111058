// The default preset: which file a bank's default is, reading it, and the controller's use of
// it at start-up and for the mono/stereo default.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"
#include "wrapperlib/src/GUI/DefaultPreset.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "basictools/log/CLog.h"
#include "platform/vst3/MessageThread.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::JuceCorvaneLib::PresetData;
namespace fs = std::filesystem;

// Writes small preset trees to disk and checks which preset is taken as the default and what it
// does to a controller. The first tests call the path lookup and the reader directly; the later
// ones, built only with HAMMERCORE_LIBRARY, start real controllers on the product's preset folder.
// Their fixture picks one plain float parameter, AddPreset writes presets that set it, and Value
// reads it back, so the number found tells which preset was applied. A preset meant for start-up
// must be on disk before initialize, since the default is looked up and applied there.
std::string PresetFile(const std::string& name, const std::string& bank, const std::map<std::string, float>& values = {})
{
    // The text comes from the record's own writer, so it has the form LoadInitPreset reads back.
    // Fields not set here keep the defaults of PresetData.
    PresetData record;
    record.id.name = name;
    record.id.pack = bank;
    record.paramValues = values;
    std::ostringstream text;
    record.WriteToStream(text);
    return text.str();
}

TEST(DefaultPresetPath, FeaturedListThenBankFolder)
{
    TempTree tree;
    const std::string presets = tree.MakeDir("presets");
    // A featured list whose first items try to leave the presets folder.
    tree.Touch("presets/Tessaro3/presets.featured.xml",
               "<featured>"
               "<item path=\"Tessaro3/../../../etc/passwd\"/>"
               "<item path=\"/Tessaro3/Factory/Mono/abs.preset\"/>"
               "<item path=\"Other/Factory/Mono/other.preset\"/>"
               "<item path=\"Tessaro3/Factory/Mono/mono.preset\"/>"
               "<item path=\"Tessaro3/Factory/Stereo/stereo.preset\"/>"
               "</featured>");
    // A featured list without a matching item: the bank folder's first regular file, hidden names
    // skipped.
    const std::string plain = tree.MakeDir("plain");
    tree.Touch("plain/Tessaro3/presets.featured.xml",
               "<featured><item path=\"Other/Factory/Mono/o.preset\"/></featured>");
    tree.Touch("plain/Tessaro3/Factory/Mono/.DS_Store");
    // This folder sorts before b.preset, so a lookup that took the first visible entry without
    // checking its type would return a directory.
    tree.MakeDir("plain/Tessaro3/Factory/Mono/a-folder");
    tree.Touch("plain/Tessaro3/Factory/Mono/b.preset");
    tree.Touch("plain/Tessaro3/Factory/Mono/c.preset");
    tree.Touch("plain/Tessaro3/Factory/Factory/f.preset");
    // A missing or broken list gives no default preset, whatever the bank folder holds.
    const std::string broken = tree.MakeDir("broken");
    // The text stops inside an attribute, so it cannot be parsed. The preset added next would
    // match the "Stereo" case if the lookup went on to the bank folder regardless.
    tree.Touch("broken/Tessaro3/presets.featured.xml", "<featured><item path=");
    tree.Touch("broken/Tessaro3/Factory/Stereo/s.preset");
    const std::string unlisted = tree.MakeDir("unlisted");
    tree.Touch("unlisted/Tessaro3/Factory/Stereo/s.preset");
    // The library instrument takes its list's first item, whatever instrument and bank it names.
    const std::string library = JuceCorvaneLib::GetInstrumentName(
        static_cast<uint32_t>(JuceCorvaneLib::kHostMultiInstrumentId), true);
    // With an empty name the library cases would be the same as the "no instrument" case and would
    // prove nothing.
    ASSERT_FALSE(library.empty());
    tree.Touch("presets/" + library + "/presets.featured.xml",
               "<featured><item path=\"Other/Factory/Mono/o.preset\"/>"
               "<item path=\"" + library + "/Factory/Stereo/l.preset\"/></featured>");

    // An empty bank means that none was asked for, and an empty expected path means that there is
    // no default. Expected paths are relative to the folder.
    struct Case
    {
        const char* name;
        std::string instrument, folder, bank, expected;
    };
    // In the first case the lookup passes over three items: one climbs out of the folder, one is
    // absolute and one belongs to another instrument, which leaves mono.preset. Asking for
    // "Stereo" passes over mono.preset as well. The presets listed in that tree are never created
    // on disk, so a path returned from the list is no proof that the file exists.
    const std::vector<Case> cases = {
        {"featured, no bank", "Tessaro3", presets, "", "Tessaro3/Factory/Mono/mono.preset"},
        {"featured, bank", "Tessaro3", presets, "Stereo", "Tessaro3/Factory/Stereo/stereo.preset"},
        {"featured, no match, no folder", "Tessaro3", presets, "Piano", ""},
        {"bank folder", "Tessaro3", plain, "Mono", "Tessaro3/Factory/Mono/b.preset"},
        {"empty bank is Factory", "Tessaro3", plain, "", "Tessaro3/Factory/Factory/f.preset"},
        {"missing bank folder", "Tessaro3", plain, "Stereo", ""},
        {"broken list", "Tessaro3", broken, "Stereo", ""},
        {"no list", "Tessaro3", unlisted, "Stereo", ""},
        {"no instrument", "", presets, "", ""},
        {"unsafe bank", "Tessaro3", plain, "../Mono", ""},
        {"library instrument, no bank", library, presets, "", "Other/Factory/Mono/o.preset"},
        {"library instrument, bank", library, presets, "Stereo", "Other/Factory/Mono/o.preset"},
    };
    for (const Case& entry : cases)
    {
        // Adds the case's name to a failure message, as the cases share one expectation.
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(FindDefaultPresetPath(entry.instrument, entry.folder, kFeaturedPresetsFileName, entry.bank),
                  entry.expected);
    }
}

TEST(DefaultPresetPath, TraversalIsLoggedAndSkipped)
{
    TempTree tree;
    const std::string presets = tree.MakeDir("presets");
    // The path begins with the right instrument folder, so comparing the prefix alone would accept
    // it. Resolved, it climbs two levels from presets/Tessaro3 and ends beside the presets folder.
    tree.Touch("presets/Tessaro3/presets.featured.xml", "<featured><item path=\"Tessaro3/../../secret\"/></featured>");
    // The capture has to exist before the lookup, or the message would be missed.
    LogCapture capture({"init"});
    // The skipped item is the only one and the tree has no bank folder to fall back on, so the
    // result is empty.
    EXPECT_EQ(FindDefaultPresetPath("Tessaro3", presets, kFeaturedPresetsFileName, ""), "");
    EXPECT_TRUE(capture.Contains("Featured preset path outside the presets folder skipped: Tessaro3/../../secret"));
}

TEST(DefaultPresetPath, UserDefaultFileComesFirst)
{
    TempTree tree;
    // Moves the known folders into the temporary tree for the length of the test, so that the
    // default file of whoever runs it is neither read nor overwritten.
    const ScopedEnv known(platform::kKnownFoldersRootVariable, tree.Path("known"));
    // The resources folder belongs to a process-wide instance, which is why the last line of the
    // test sets it back to empty. The user's default file has no path without it.
    Corvane::Resources::GetInstance().SetResourcesFolder(tree.MakeDir("resources"));
    const std::string user = JuceCorvaneLib::GetDefaultPresetFilePath("");
    // rfind with position 0 is a "starts with" check. It stops the test before it creates folders
    // or files outside the temporary tree.
    ASSERT_EQ(user.rfind(tree.Root(), 0), 0u) << user;
    fs::create_directories(fs::path(user).parent_path());
    { std::ofstream(user) << PresetFile("Mine", "User"); }
    // The presets folder is empty and has no featured list, yet a path is found: the user's file
    // does not depend on the list. Unlike the paths from a list or a bank folder, this one is
    // absolute.
    EXPECT_EQ(FindDefaultPresetPath("Tessaro3", tree.MakeDir("presets"), kFeaturedPresetsFileName, ""), user);
    Corvane::Resources::GetInstance().SetResourcesFolder("");
}

TEST(DefaultPresetPath, NoResourcesFolderMeansNoUserDefaultFile)
{
    // Set here again so that the result does not depend on which tests ran before.
    Corvane::Resources::GetInstance().SetResourcesFolder("");
    EXPECT_EQ(JuceCorvaneLib::GetDefaultPresetFilePath(""), "");
}

TEST(DefaultPresetRead, ReadsOrLeavesTheRecordAlone)
{
    TempTree tree;
    const std::string presets = tree.MakeDir("presets");
    tree.Touch("presets/Tessaro3/Factory/Factory/init.preset", PresetFile("Init", "Factory", {{"p", 0.5f}}));
    // Only the first 40 characters are kept, so the file exists but cannot be read as a preset.
    // This separates the read failure from the missing file.
    tree.Touch("presets/Tessaro3/Factory/Factory/broken.preset", PresetFile("Init", "Factory").substr(0, 40));
    tree.Touch("elsewhere.preset", PresetFile("Absolute", "Factory"));

    PresetData record;
    // A relative path is resolved against the presets folder.
    ASSERT_TRUE(LoadInitPreset("Tessaro3/Factory/Factory/init.preset", presets, record));
    EXPECT_EQ(record.id.name, "Init");
    EXPECT_FLOAT_EQ(record.paramValues.at("p"), 0.5f);
    PresetData absolute;
    // An absolute path is taken as it is, even outside the presets folder. The user's default file
    // needs this, as its path is absolute.
    EXPECT_TRUE(LoadInitPreset(tree.Path("elsewhere.preset"), presets, absolute));
    EXPECT_EQ(absolute.id.name, "Absolute");

    LogCapture capture({"init"});
    // The copy is compared after three failing loads: an empty path, a missing file and a broken
    // file. None of them may leave a half-filled record behind.
    const PresetData before = record;
    EXPECT_FALSE(LoadInitPreset("", presets, record));
    EXPECT_TRUE(capture.Contains("Load default preset failed - init preset path empty"));
    EXPECT_FALSE(LoadInitPreset("Tessaro3/Factory/Factory/missing.preset", presets, record));
    EXPECT_TRUE(capture.Contains("Load preset failed [File not found] "));
    EXPECT_TRUE(capture.Contains("[LOG] ## presetDBFolder = " + presets));
    EXPECT_FALSE(LoadInitPreset("Tessaro3/Factory/Factory/broken.preset", presets, record));
    EXPECT_TRUE(capture.Contains("Read preset failed : "));
    EXPECT_TRUE(capture.Contains("[LOG] ## initPresetPath = Tessaro3/Factory/Factory/broken.preset"));
    EXPECT_FALSE(record.IsDifferentFrom(before));
}

TEST(DefaultPresetVariation, IndexFromValue)
{
    const JuceCorvaneLib::VariationInfo* three = JuceCorvaneLib::FindVariationInfo(79);
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->names.size(), 3u);
    // With a count above zero the results fit value * (count - 1) rounded down: 0.5 * 2 gives 1,
    // 1.0 * 2 gives 2, and 0.5 * 1 gives 0. So a value halfway between two names selects the lower
    // one. A count of zero has no valid index and still answers 0.
    EXPECT_EQ(BaseController::VariationIndexOf(three->names.size(), 0.5f), 1);
    EXPECT_EQ(BaseController::VariationIndexOf(3, 1.0f), 2);
    EXPECT_EQ(BaseController::VariationIndexOf(3, 0.0f), 0);
    EXPECT_EQ(BaseController::VariationIndexOf(2, 0.5f), 0);
    EXPECT_EQ(BaseController::VariationIndexOf(0, 1.0f), 0);
}

#if defined(HAMMERCORE_LIBRARY)
using namespace Corvane::WrapperLib::ControllerTesting;
using Access = Corvane::WrapperLib::BaseControllerTestAccess;

/// The product's presets folder for one case: "preset" beside the resources, removed afterwards.
class ControllerDefaultPresetTest : public HostedTest
{
protected:
    // Starts mController while the presets folder is still empty, to learn the parameter from its
    // description. Tests that need a default preset at start-up therefore add the file first and
    // then make a controller of their own.
    void SetUp() override
    {
        mPresets = ProductTree::Get().Folder() + "preset";
        // Removes what an interrupted run may have left, since a stray preset would change which
        // default is found.
        fs::remove_all(mPresets);
        fs::create_directories(mPresets);
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        const auto& host = mController->GetProductParamDesc().GetVstParamDescriptors();
        // Stops at the first match, because mSaved is then no longer empty. The conditions choose
        // a parameter that can hold any fraction and keeps a loaded value: a discrete one could
        // not represent 0.375, and one reset on load would not show the preset's number. Its index
        // in this list is also its parameter id.
        for (uint32_t index = 0; index < host.size() && mSaved.empty(); ++index)
            if (host[index].mDefaultValue.IsFloat() && host[index].HasFlag(kFlagSavedInState) &&
                !host[index].HasFlag(kFlagResetOnLoad) && !host[index].mHasStream && !host[index].mDiscrete)
            {
                mSaved = host[index].mName;
                mSavedId = static_cast<ParamId>(index);
            }
        // An empty name would make the presets written by AddPreset set nothing that Value can
        // read.
        ASSERT_FALSE(mSaved.empty());
    }
    void TearDown() override
    {
        // An EXPECT rather than an ASSERT, so the folder is removed even if terminate fails. Tests
        // terminate just the controllers they made themselves.
        EXPECT_EQ(mController->terminate(), Steinberg::kResultOk);
        fs::remove_all(mPresets);
    }

    void AddPreset(const std::string& bank, const std::string& name, float value)
    {
        // The path follows the layout instrument, "Factory", bank, file that the lookup searches.
        // The bank named "Factory" therefore lies in Factory/Factory.
        const fs::path file = fs::path(mPresets) / "Tessaro3" / "Factory" / bank / (name + ".preset");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << PresetFile(name, bank, {{mSaved, value}});
        // A factory library carries its featured list; this one names none of its presets.
        const fs::path featured = fs::path(mPresets) / "Tessaro3" / kFeaturedPresetsFileName;
        // Without a list there is no default at all, as the "no list" case above shows. An empty
        // one lets the lookup go on to the bank folder. A list that a test has already written is
        // kept.
        if (!fs::exists(featured))
            std::ofstream(featured) << "<featured/>";
    }

    // The id was found on mController but is used on other controllers too, which works because
    // they load the same product description.
    double Value(BaseController& controller) { return controller.getParamNormalized(mSavedId); }

    ControllerPtr mController;
    std::string mPresets;
    std::string mSaved;
    ParamId mSavedId = kInvalidParamId;
};

TEST_F(ControllerDefaultPresetTest, StartUpAppliesTheDefaultPreset)
{
    AddPreset("Factory", "Init", 0.375f);
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    EXPECT_EQ(controller->GetDefaultPresetRecord().id.name, "Init");
    // The record's name shows that the file was read; this flag shows that its values were also
    // accepted. The refused preset further down has the first without the second.
    EXPECT_TRUE(controller->IsDefaultStateApplied());
    EXPECT_NEAR(Value(*controller), 0.375, 1e-6);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    // terminate clears the record, so it can be inspected only while the controller is running.
    EXPECT_TRUE(controller->GetDefaultPresetRecord().id.name.empty());

    // Without any default the values stay the description's.
    fs::remove_all(mPresets);
    ControllerPtr plain = MakeController();
    ASSERT_EQ(plain->initialize(mHost), Steinberg::kResultOk);
    EXPECT_TRUE(plain->GetDefaultPresetRecord().id.name.empty());
    EXPECT_NE(Value(*plain), 0.375);
    EXPECT_EQ(plain->terminate(), Steinberg::kResultOk);
}

/// Counts the product hook that follows each set-up of a slot's processors.
class SetUpCountingController : public BaseController
{
public:
    // Counts slot 0 alone, so that set-ups of other slots do not disturb the expected 1.
    void OnSlotSetsSwapped(uint32_t slot) override { mSetUps += slot == 0 ? 1 : 0; }
    int mSetUps = 0;
};

// The default preset's values are written into the parameters only: the main slot's processors
// are set up from them afterwards, as they are without a default preset.
TEST_F(ControllerDefaultPresetTest, StartUpSetsTheProcessorsUpAlsoAfterTheDefaultPreset)
{
    for (const bool withDefault : {true, false})
    {
        // Each round starts from an empty folder, so the second one does not find the first one's
        // preset.
        fs::remove_all(mPresets);
        if (withDefault)
            AddPreset("Factory", "Init", 0.375f);
        // owned takes over the reference the new object starts with, without adding another; a
        // plain IPtr assignment would add one and leak the controller.
        Steinberg::IPtr<SetUpCountingController> controller = Steinberg::owned(new SetUpCountingController());
        // The controllers that these tests create with new are given their description files
        // before initialize, which builds the parameters from them.
        controller->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        EXPECT_EQ(controller->GetDefaultPresetRecord().id.name.empty(), !withDefault);
        // The count is 1 in both rounds: loading the default must neither skip the set-up nor
        // cause a second one.
        EXPECT_EQ(controller->mSetUps, 1) << (withDefault ? "with" : "without") << " a default preset";
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

/// Its preset loader refuses the records of instrument 0, the default preset's among them.
class RefusingDefaultController : public SetUpCountingController
{
public:
    // The refusal has to be registered during start-up, because initialize goes on to apply the
    // default preset. Once it has returned, that would be too late. The base runs first, and its
    // failure is passed on before the preset manager is touched.
    bool InitProcessing() override
    {
        if (!BaseController::InitProcessing())
            return false;
        GetPresetManager()->GetPresetLoader()->AddForbiddenInstrument(0);
        return true;
    }
};

TEST_F(ControllerDefaultPresetTest, ARefusedDefaultPresetStillSetsTheProcessorsUp)
{
    AddPreset("Factory", "Init", 0.375f);
    ControllerPtr owned(new RefusingDefaultController());
    // The pointer type knows only the base class; the cast gives access to mSetUps, while owned
    // keeps the controller alive.
    auto& controller = static_cast<RefusingDefaultController&>(*owned);
    controller.FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller.initialize(mHost), Steinberg::kResultOk);
    // The file was found and read, so the record carries its name, although the loader then
    // refused to apply it.
    EXPECT_EQ(controller.GetDefaultPresetRecord().id.name, "Init");
    EXPECT_FALSE(controller.IsDefaultStateApplied());
    EXPECT_EQ(controller.mSetUps, 1);
    EXPECT_NE(Value(controller), 0.375) << "the refused record's values stay out";
    EXPECT_EQ(controller.terminate(), Steinberg::kResultOk);
}

// Differs from the base only in calling itself an effect, which is what the choice of the start-up
// bank looks at.
class EffectController : public BaseController
{
public:
    bool IsEffect() const override { return true; }
};

// An effect starts from the "Stereo" bank only when its instrument is one the instrument table knows.
TEST_F(ControllerDefaultPresetTest, AnEffectOfAKnownInstrumentStartsFromTheStereoBank)
{
    AddPreset("Stereo", "StereoInit", 0.25f);
    AddPreset("Factory", "FactoryInit", 0.5f);
    struct Case
    {
        bool effect;
        uint32_t instrument;
        const char* expected;
    };
    // Both conditions are needed for "Stereo". The second case drops the effect and the third the
    // known instrument, and each of them falls back to "Factory".
    for (const Case& c : {Case{true, BaseController::kProductInstrumentId, "StereoInit"},
                          Case{false, BaseController::kProductInstrumentId, "FactoryInit"},
                          Case{true, 200, "FactoryInit"}})
    {
        ControllerPtr controller(c.effect ? new EffectController() : new BaseController());
        controller->FindDescriptionFiles("strikefront.so");
        // Has to come before initialize, which reads the slot's instrument when it chooses the
        // bank.
        Access::SetSlotInstrumentId(*controller, 0, c.instrument);
        // An instrument without a row has no parameters: the start may fail after the default.
        controller->initialize(mHost);
        // Checks the record's name and not a parameter value, since the unknown instrument has no
        // parameters to read.
        EXPECT_EQ(controller->GetDefaultPresetRecord().id.name, c.expected) << c.effect << " " << c.instrument;
        // terminate must succeed even when the start before it did not.
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

TEST_F(ControllerDefaultPresetTest, MonoStereoChains)
{
    AddPreset("Mono", "MonoInit", 0.125f);
    AddPreset("Stereo", "StereoInit", 0.25f);
    AddPreset("Factory", "FactoryInit", 0.5f);
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);

    LogCapture capture({"state", "preset"});
    // 0.5: no "MonoToStereo" bank, so "Stereo", and the chain stops there.
    EXPECT_TRUE(controller->LoadMonoStereoDefault(0.5f));
    EXPECT_EQ(controller->GetDefaultPresetRecord().id.name, "StereoInit");
    EXPECT_NEAR(Value(*controller), 0.25, 1e-6);
    EXPECT_EQ(capture.CountMessage("state", CLog::kInfo,
                                   "[loadMonoStereoDefault] Bank:Stereo Preset:Tessaro3/Factory/Stereo/StereoInit.preset"),
              1u);
    // 1.0 asks for the "Mono" bank, whose preset holds 0.125.
    EXPECT_TRUE(controller->LoadMonoStereoDefault(1.0f));
    EXPECT_NEAR(Value(*controller), 0.125, 1e-6);

    // 0.0 only in the host class 10, that of host code 21; host code 10 is of another class.
    // Other values are refused in every host.
    constexpr const char* kRefused =
        "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will not load a default preset.";
    for (const int32_t code : {0, 10})
    {
        Access::SetHostType(*controller, code);
        // Makes sure that neither code falls into the class that accepts 0.0; otherwise the
        // refusals below would be testing something else.
        ASSERT_NE(controller->GetHostFamily(), 10) << code;
        EXPECT_FALSE(controller->LoadMonoStereoDefault(0.0f)) << code;
    }
    EXPECT_FALSE(controller->LoadMonoStereoDefault(0.25f));
    // Two refusals of 0.0, one for each host code, and one of 0.25. The value stays at 0.125 from
    // the last accepted load.
    EXPECT_EQ(capture.CountMessage("preset", CLog::kWarning, kRefused), 3u);
    EXPECT_NEAR(Value(*controller), 0.125, 1e-6);
    Access::SetHostType(*controller, 21);
    ASSERT_EQ(controller->GetHostFamily(), 10);
    // The same 0.0 is now accepted and leads to the "Stereo" preset, hence 0.25 below.
    EXPECT_TRUE(controller->LoadMonoStereoDefault(0.0f));
    EXPECT_NEAR(Value(*controller), 0.25, 1e-6);
    EXPECT_FALSE(controller->LoadMonoStereoDefault(0.25f));
    // Just the repeated 0.25 adds a warning; the accepted 0.0 adds none.
    EXPECT_EQ(capture.CountMessage("preset", CLog::kWarning, kRefused), 4u);

    // "Mono" gone: falls back to "Factory".
    fs::remove_all(fs::path(mPresets) / "Tessaro3" / "Factory" / "Mono");
    EXPECT_TRUE(controller->LoadMonoStereoDefault(1.0f));
    EXPECT_EQ(controller->GetDefaultPresetRecord().id.name, "FactoryInit");

    // Once the host gave a state, defaults no longer apply.
    Steinberg::MemoryStream state;
    ASSERT_EQ(controller->getState(&state), Steinberg::kResultOk);
    // Writing the state left the stream at its end, so without the rewind setState would find
    // nothing to read.
    state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setState(&state), Steinberg::kResultOk);
    const double restored = Value(*controller);
    // The bank exists again with a value not used before. If the load went through, the parameter
    // would move to 0.875 and the comparison with the restored value would fail.
    AddPreset("Mono", "MonoInit", 0.875f);
    EXPECT_FALSE(controller->LoadMonoStereoDefault(1.0f));
    EXPECT_EQ(Value(*controller), restored);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerDefaultPresetTest, TheDefaultOfABankNamesTheBankAndThePresetFound)
{
    AddPreset("Stereo", "StereoInit", 0.25f);
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        LogCapture capture({"state"});
        EXPECT_TRUE(controller->InitDefaultPreset("Stereo"));
        // Asks for a single bank and does not fall back: "Mono" fails although "Stereo" has a
        // preset. The attempt is still logged, with nothing after "Preset:".
        EXPECT_FALSE(controller->InitDefaultPreset("Mono"));
        EXPECT_EQ(capture.CountMessage("state", CLog::kInfo,
                                       "[InitDefaultPreset] Bank:Stereo Preset:Tessaro3/Factory/Stereo/StereoInit.preset"),
                  1u);
        EXPECT_EQ(capture.CountMessage("state", CLog::kInfo, "[InitDefaultPreset] Bank:Mono Preset:"), 1u);
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// When every bank of the chain fails, the variation is still set and the record an earlier load
// left is applied again; a record no load filled is not applied, so the user's values stay.
TEST_F(ControllerDefaultPresetTest, MonoStereoAfterEveryBankFailed)
{
    // Adds the parameter that the variation is written to, before a controller is made, so that
    // its value can be checked below.
    ASSERT_TRUE(AddToProductKeyboardBlock("<param name=\"Variations\" transmittedtoprocessor=\"0\"/>\n"));
    for (const bool earlierDefault : {true, false})
    {
        fs::remove_all(mPresets);
        if (earlierDefault)
            AddPreset("Factory", "FactoryInit", 0.5f);
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        // Removes the banks after start-up, so the controller may already hold a record, but no
        // bank in the chain can supply a new one.
        fs::remove_all(fs::path(mPresets) / "Tessaro3" / "Factory");
        {
            const platform::vst3::HostCallLock lock;
            const ParamId variations = ProductParamId("Variations");
            // Stands for a change by the user. 0.75 differs from the preset's 0.5, so the final
            // value shows whether the old record was applied again.
            controller->setParamNormalized(mSavedId, 0.75);

            LogCapture capture({"state"});
            // The result tells whether a record was applied, not whether a bank was found: it is
            // true here with an earlier default although the whole chain failed.
            EXPECT_EQ(controller->LoadMonoStereoDefault(0.5f), earlierDefault);
            // "Factory" is the last bank tried, and the empty path after "Preset:" shows that it
            // failed too.
            EXPECT_EQ(capture.CountMessage("state", CLog::kInfo, "[loadMonoStereoDefault] Bank:Factory Preset:"), 1u)
                << earlierDefault;
            EXPECT_FLOAT_EQ(controller->GetParamValue(variations), 0.5f) << earlierDefault;
            // With an earlier default the record is applied again and overwrites 0.75 with 0.5.
            // Without one the 0.75 remains.
            EXPECT_NEAR(Value(*controller), earlierDefault ? 0.5 : 0.75, 1e-6) << earlierDefault;
        }
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

TEST_F(ControllerDefaultPresetTest, TheMonoStereoMessageLoadsTheDefault)
{
    AddPreset("Stereo", "StereoInit", 0.25f);
    AddPreset("Factory", "FactoryInit", 0.5f);
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    BaseControllerMessageListener& listener = controller->GetMessageListener();
    const platform::vst3::HostCallLock lock; // as the message thread: each message runs at once
    // If the lock were not held, the checks right after each Post could run before the message had
    // been handled.
    ASSERT_TRUE(lock.LockWasGained());

    LogCapture capture({"state", "preset"});
    listener.Post(PostMessageToMessageQueue::kLoadMonoStereoDefault, 0, -1, 0.5f);
    EXPECT_EQ(controller->GetDefaultPresetRecord().id.name, "StereoInit");
    EXPECT_NEAR(Value(*controller), 0.25, 1e-6);

    // A data payload is refused like an unknown value.
    const char bytes[4] = {0, 0, static_cast<char>(0x80), 0x3F};
    listener.Post(PostMessageToMessageQueue::kLoadMonoStereoDefault, 0, -1, ParamValue(bytes, sizeof(bytes)));
    constexpr const char* kRefused =
        "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will not load a default preset.";
    // The accepted 0.5 logged no warning, so this single one belongs to the data payload.
    EXPECT_EQ(capture.CountMessage("preset", CLog::kWarning, kRefused), 1u);
    EXPECT_NEAR(Value(*controller), 0.25, 1e-6);

    // After Detach, posted messages have no effect. If they still ran, 1.0 would find no "Mono"
    // bank and load FactoryInit, and 0.25 would log a second refusal. The unchanged count and name
    // rule out both.
    listener.Detach();
    listener.Post(PostMessageToMessageQueue::kLoadMonoStereoDefault, 0, -1, 1.0f);
    listener.Post(PostMessageToMessageQueue::kLoadMonoStereoDefault, 0, -1, 0.25f);
    EXPECT_EQ(capture.CountMessage("preset", CLog::kWarning, kRefused), 1u);
    EXPECT_EQ(controller->GetDefaultPresetRecord().id.name, "StereoInit");
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerDefaultPresetTest, FirstFeaturedFactoryPresetOpens)
{
    // The factory library as the bundle carries it, under presets/ in the resources.
    const fs::path library = fs::path(ProductTree::Get().Folder()) / "presets";
    // The destructor removes the library even when an ASSERT leaves the test early. Otherwise the
    // folder would stay in the product tree and later controllers would find its presets.
    struct RemoveLibrary
    {
        fs::path folder;
        ~RemoveLibrary() { fs::remove_all(folder); }
    } removeLibrary{library};
    const fs::path bank = library / "Tessaro3" / "Factory" / "Concert";
    fs::create_directories(bank);
    std::ofstream(bank / "First") << PresetFile("First", "Concert", {{mSaved, 0.25f}});
    std::ofstream(bank / "Second") << PresetFile("Second", "Concert", {{mSaved, 0.625f}});
    // "Second" is listed first although "First" comes first by name and was written first. Opening
    // "Second" can therefore only come from the order of the list.
    std::ofstream(library / "Tessaro3" / "presets.featured.xml")
        << "<featured><item path=\"Tessaro3/Factory/Concert/Second\"/>"
           "<item path=\"Tessaro3/Factory/Concert/First\"/></featured>";

    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    // Start-up links the bundled library into the presets folder instead of copying it. Removing
    // the presets folder in TearDown deletes the link, not what it points to.
    EXPECT_TRUE(fs::is_symlink(fs::path(mPresets) / "Tessaro3" / "Factory"));
    EXPECT_EQ(controller->GetDefaultPresetRecord().id.name, "Second");
    EXPECT_NEAR(Value(*controller), 0.625, 1e-6);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerDefaultPresetTest, ConverterAndNameQueries)
{
    BaseController* controller = mController.get();
    PresetData record;
    record.id.name = "Untouched";
    // The base controller has no conversion for the product's own instrument: it answers false and
    // must leave the record as it was.
    EXPECT_FALSE(controller->ConvertPresetForSlot(record, 0, BaseController::kProductInstrumentId));
    EXPECT_EQ(record.id.name, "Untouched");

    const InstrumentParamDesc& table = controller->GetProductParamDesc();
    size_t checked = 0;
    for (const auto* list : {&table.GetVstParamDescriptors(), &table.GetInternalParamDescriptors()})
        for (const ParamDescriptor& descriptor : *list)
        {
            // The queries go by name and return a float, so unnamed and non-float parameters are
            // left out.
            if (descriptor.mName.empty() || !descriptor.mDefaultValue.IsFloat())
                continue;
            SCOPED_TRACE(descriptor.mName);
            // Starts at -1 for each parameter, so a query that wrote nothing would be noticed
            // wherever the default is not -1. The default is delivered even when the answer is
            // false.
            float value = -1.0f;
            EXPECT_EQ(controller->IsParamSavedInState(descriptor.mName, value, 0), descriptor.HasFlag(kFlagSavedInState));
            EXPECT_EQ(value, descriptor.mDefaultValue.GetFloat());
            EXPECT_EQ(controller->IsParamSaveOptimized(descriptor.mName, value, 0),
                      descriptor.HasFlag(kFlagOptimizeSave));
            // Being saved in a preset takes two flags: kFlagSavedInPreset must be set and
            // kFlagSavedInPresetIfUserChangeMacro must not. A parameter with both answers false.
            EXPECT_EQ(controller->IsParamSavedInPreset(descriptor.mName, value, 0),
                      descriptor.HasFlag(kFlagSavedInPreset) &&
                          !descriptor.HasFlag(kFlagSavedInPresetIfUserChangeMacro));
            EXPECT_EQ(controller->IsParamResetOnLoad(descriptor.mName, 0), descriptor.HasFlag(kFlagResetOnLoad));
            ++checked;
        }
    // Guards against a loop that passes because it skipped nearly everything.
    EXPECT_GT(checked, 10u);
    float untouched = 42.0f;
    EXPECT_FALSE(controller->IsParamSavedInState("No Such Parameter", untouched, 0));
    // The name is known, but not in slot 3. As with an unknown name, the answer is false and the
    // caller's 42 is not overwritten.
    EXPECT_FALSE(controller->IsParamSavedInPreset(mSaved, untouched, 3));
    EXPECT_EQ(untouched, 42.0f);
}
#endif

} // namespace
