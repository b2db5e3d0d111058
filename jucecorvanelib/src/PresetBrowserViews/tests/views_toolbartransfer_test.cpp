// The preset toolbar's export and import with real bundles over a real preset library; the file
// dialogs answer with the files each case names.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ToolbarGui.h"

#include "basictools/tests/helpers/LogCapture.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledBank.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"

#include "ziptool/src/ZipFile.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

namespace fs = std::filesystem;

// SetUp builds the default toolbar before each case, so a case can use it at once. A case that
// needs another build calls MakeToolbar again, as the bank list case does.
class ToolbarTransfer : public ToolbarGui
{
protected:
    void SetUp() override { MakeToolbar(); }

    /// A bundle of the fixture presets of those names.
    std::string Bundle(const std::string& file, const std::vector<std::string>& names, std::int32_t instrument = 73)
    {
        // The presets share one bank, "Bundle Bank", and one instrument. The instrument matters to
        // callers because Import compares it with the edited preset's: 73 matches the usual setup,
        // while 5 makes the import report a failure.
        std::vector<PresetData> presets;
        for (const std::string& name : names)
        {
            PresetData preset(PresetDataId("Bundle Bank", name, "Lead", "Designer"));
            preset.id.instrumentId = instrument;
            preset.paramValues["Volume"] = 0.75f;
            presets.push_back(preset);
        }
        const std::string path = mTree.Path(file);
        // The result's first member is the success flag. EXPECT is needed here because the ASSERT
        // macros return without a value and cannot stand in a function that returns a string. The
        // path is therefore returned even after a failed export. The callback adds no extra files
        // to the presets.
        EXPECT_TRUE(Export(path, presets, [](PresetData&, std::vector<FileToExport>&) {}, {}).first) << file;
        return path;
    }
    /// The presets of a bank in the library.
    std::size_t CountInBank(const std::string& bank)
    {
        // The query is fixed to instrument 73, so presets imported for another instrument do not
        // count here, even if their bank has the name asked for.
        return library->GetPresetsByTypesAndPacks(2, bank, 2, "", 73, "", {}, true).size();
    }
};

TEST_F(ToolbarTransfer, AnExportProposesItsNameInTheLastFolderAndWritesTheBundle)
{
    // The edited preset is what ExportCurrentPreset names and writes. Its instrument is set apart
    // from the id's constructor, and the proposed file name depends on it.
    manager.GetEditedPreset() = PresetData(PresetDataId("Bank A", "Grand", "Lead", "Designer"));
    manager.GetEditedPreset().id.instrumentId = 73;
    const std::string first = mTree.Path("out/first.bundle");
    mTree.MakeDir("out");
    // The answer has to be in place before the export is called: the chooser is asked during that
    // call, and the request and the written file are checked straight after it.
    chosenFiles = std::vector<std::string>{first};
    toolbar->ExportCurrentPreset();
    ASSERT_EQ(requests.size(), 1u);
    const std::string proposed = requests[0].mStart.getFileName().toStdString();
    // The name has to match as a whole: table name, "_Preset_", preset name, eight digits, an
    // underscore, then two digits on either side of an "h". An extension in the proposal would
    // fail the match. The digits depend on the clock, so just their shape is checked.
    EXPECT_TRUE(std::regex_match(proposed, std::regex(GetInstrumentTableName(73) + "_Preset_Grand_[0-9]{8}_[0-9]{2}h[0-9]{2}")))
        << proposed;
    EXPECT_EQ(requests[0].mTitle, "Export Preset User\\Bank A\\Grand");
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_FALSE(Popup().isVisible()) << "a successful export closes its popup";

    chosenFiles = std::vector<std::string>{mTree.Path("out/bank.bundle")};
    toolbar->ExportBank("Bank A");
    ASSERT_EQ(requests.size(), 2u);
    // The first export went to "out", so the second dialog has to start there. The start file
    // carries the proposed name, which is why its parent is the folder to compare.
    EXPECT_EQ(requests[1].mStart.getParentDirectory().getFullPathName().toStdString(), mTree.Path("out"));
    const std::string bankName = requests[1].mStart.getFileName().toStdString();
    // A bank export takes its prefix from GetInstrumentName with the flag set, whereas the preset
    // export above uses GetInstrumentTableName. The two prefixes must not be swapped.
    EXPECT_TRUE(std::regex_match(bankName, std::regex(GetInstrumentName(73, true) + "_Bank_Bank A_[0-9]{8}_[0-9]{2}h[0-9]{2}")))
        << bankName << ": the product's versioned name";
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    // Reading the bundle back through the manager shows what it holds, which the file's existence
    // alone would not. ASSERT stops the case here because the count would mean nothing after a
    // failed read.
    ASSERT_TRUE(manager.ImportPresets(mTree.Path("out/bank.bundle"), presets, failed));
    EXPECT_EQ(presets.size(), 3u) << "the three presets of Bank A";
}

TEST_F(ToolbarTransfer, TheExportNamesFollowTheCurrentPresetAndTheBankScopeFollowsTheMode)
{
    // The preset's kind gives the title's first segment; a container preset is named by its first part.
    const struct
    {
        const char* label;
        bool factory;
        std::int32_t instrument;
        std::int32_t part1;
        const char* title;
        // The instrument whose table name must start the file name. In the container row the
        // preset belongs to 60 but its first part is 12, so 12 is expected, while the title stays
        // that of a user preset.
        std::uint32_t named;
    } cases[] = {
        {"user preset", false, 73, 0, "Export Preset User\\Bank A\\Grand", 73},
        {"factory preset", true, 73, 0, "Export Preset Factory\\Bank A\\Grand", 73},
        {"container preset", false, 60, 12, "Export Preset User\\Bank A\\Grand", 12},
    };
    for (const auto& c : cases)
    {
        // Each row inspects requests[0], so the former row's dialog has to be dropped first;
        // otherwise the size check would see two.
        requests.clear();
        manager.GetEditedPreset() = PresetData(PresetDataId("Bank A", "Grand", "Lead", "Designer"));
        manager.GetEditedPreset().id.isFactory = c.factory;
        manager.GetEditedPreset().id.instrumentId = c.instrument;
        manager.GetEditedPreset().id.instrumentPart1 = c.part1;
        // With no files set, the dialog answers as cancelled. The request is still recorded, which
        // is all these rows look at, and nothing is written.
        chosenFiles.reset();
        toolbar->ExportCurrentPreset();
        ASSERT_EQ(requests.size(), 1u) << c.label;
        EXPECT_EQ(requests[0].mTitle, c.title) << c.label;
        // rfind with position 0 can match just at the start, so a result of 0 means "begins with".
        // The preset name and time stamp that follow are left to the case above.
        EXPECT_EQ(requests[0].mStart.getFileName().toStdString().rfind(GetInstrumentTableName(c.named) + "_Preset_", 0), 0u)
            << c.label << ": " << requests[0].mStart.getFileName().toStdString();
    }

    // A factory bank's presets go out only in sound-design mode.
    Testing::WritePresetFile(root, "Bank F", "Zeta", true);
    // The preset file was written behind the library's back, so the library is initialised again
    // to take Bank F in. Timer 0 is then stopped so that its callback cannot come between the
    // steps below.
    library->Init(false);
    library->stopTimer(0);
    // The loop above left a preset of instrument 60 in place. Bank exports are made for the
    // current instrument's setup, so the edited preset is put back to 73 first.
    manager.GetEditedPreset() = PresetData(PresetDataId("Bank A", "Grand", "Lead", "Designer"));
    manager.GetEditedPreset().id.instrumentId = 73;
    for (const bool soundDesign : {false, true})
    {
        manager.soundDesign = soundDesign;
        // Each mode writes to its own file, so the count of one run can never come from the bundle
        // of the other.
        const std::string out = mTree.Path(soundDesign ? "factory_sd.bundle" : "factory.bundle");
        chosenFiles = std::vector<std::string>{out};
        toolbar->ExportBank("Bank F");
        std::vector<PresetData> presets;
        std::vector<PresetDataId> failed;
        // The return value is not checked, because without sound design there is no preset to read
        // back. The fresh vector then stays at 0, and with sound design it holds the one preset,
        // Zeta.
        manager.ImportPresets(out, presets, failed);
        EXPECT_EQ(presets.size(), soundDesign ? 1u : 0u) << "sound design " << soundDesign;
    }
}

// Both exports ask for a file to write under the library's preset pattern, warning before an
// overwrite; the bank's title names the current preset's kind. The import opens files, several
// only in sound design.
TEST_F(ToolbarTransfer, TheChoosersAskForTheRightKindOfFile)
{
    library->presetFileExtension = "tpreset";
    // The pattern is derived from the extension and kept, so it has to be rebuilt after the
    // extension changes: "tpreset" gives "*.tpreset". The odd extension shows that the dialogs
    // take the library's pattern and not a fixed one.
    library->UpdateImportFilePattern();
    const std::string pattern = library->GetImportFilePattern();
    ASSERT_EQ(pattern, "*.tpreset");
    manager.GetEditedPreset() = PresetData(PresetDataId("Bank A", "Grand", "Lead", "Designer"));
    manager.GetEditedPreset().id.instrumentId = 73;
    manager.GetEditedPreset().id.isFactory = true;
    const struct
    {
        const char* label;
        // The toolbar comes in as an argument, so the table's lambdas need no capture.
        std::function<void(BrowserToolbarPreset&)> run;
        const char* title;
    } exports[] = {
        {"preset", [](BrowserToolbarPreset& t) { t.ExportCurrentPreset(); }, "Export Preset Factory\\Bank A\\Grand"},
        {"bank", [](BrowserToolbarPreset& t) { t.ExportBank("Bank A"); }, "Export Bank Factory\\Bank A"},
    };
    chosenFiles.reset();
    for (const auto& c : exports)
    {
        SCOPED_TRACE(c.label);
        requests.clear();
        c.run(*toolbar);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].mTitle, c.title);
        // The flags are compared as a whole, so a missing flag fails and so does an extra one,
        // such as multiple selection on an export.
        EXPECT_EQ(requests[0].mFlags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                          juce::FileBrowserComponent::warnAboutOverwriting);
        EXPECT_EQ(requests[0].mPatterns, pattern);
    }
    for (const bool soundDesign : {false, true})
    {
        SCOPED_TRACE(soundDesign ? "import in sound design" : "import");
        manager.soundDesign = soundDesign;
        requests.clear();
        toolbar->ImportFiles(pattern);
        ASSERT_EQ(requests.size(), 1u);
        // Outside sound design the last term is 0, so the expected value has no multiple selection
        // bit and the dialog must not offer it.
        EXPECT_EQ(requests[0].mFlags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                                          (soundDesign ? juce::FileBrowserComponent::canSelectMultipleItems : 0));
    }
}

TEST_F(ToolbarTransfer, AnImportShowsItsProgressThatCannotBeDismissedWhileTheDialogIsOpen)
{
    // The popup starts in the opposite state to the one expected: an error type with both ways of
    // dismissing it switched on. The checks can then pass only if ImportFiles itself sets the type
    // and clears the flags.
    Popup().SetType(DeclarativeUI::IMessagePopup::kError);
    Popup().SetFlag(ATopLevelComponent::kCloseOnEscape, true);
    Popup().SetFlag(ATopLevelComponent::kCloseOnClick, true);
    std::vector<std::string> seen;
    std::uint8_t flagsInside = 0;
    // The progress can be observed only while the dialog is open, so the check sits inside the
    // chooser. SetChooser hands back the chooser it replaces, which is kept to be put back
    // afterwards.
    const FileChooserRunner::Chooser fixtureChooser =
        FileChooserRunner::SetChooser([&](const FileChooserRunner::Request&, juce::Array<juce::File>&) {
            // The popup may have no first button at all; a null component counts as hidden, just
            // like an invisible one.
            const juce::Component* wait = Popup().GetButtonComponent(0);
            seen = {Popup().isVisible() ? "open" : "closed", Popup().GetTitle(), ShownMessage(),
                    wait != nullptr && wait->isVisible() ? "button shown" : "button hidden"};
            flagsInside = Popup().GetFlags();
            // Returning false with no results is a cancelled dialog, so no import follows.
            return false;
        });
    toolbar->ImportFiles(library->GetImportFilePattern());
    // The lambda refers to locals of this test, so it must be replaced before they go out of
    // scope.
    FileChooserRunner::SetChooser(fixtureChooser);
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "Info", "Importing, please wait . . .", "button hidden"}));
    EXPECT_EQ(flagsInside & (ATopLevelComponent::kCloseOnEscape | ATopLevelComponent::kCloseOnClick), 0);
}

// Every transfer refuses to run without a browser controller, with the same text: the exports
// once their progress is shown, the imports before they show anything.
TEST_F(ToolbarTransfer, TransfersNeedTheBrowserController)
{
    // This manager has no browser controller. It is declared before the toolbar that points to it,
    // so it is destroyed after it.
    Testing::RecordingPresetManager empty;
    ToolbarUnderTest orphan("Orphan", &empty, "", false, 0, 0);
    orphan.Init(mBuilder->GetShared());
    struct Operation
    {
        const char* label;
        std::function<void()> run;
        const char* shown; ///< the popup's message after the refusal; empty: the popup stays closed
    };
    const std::vector<Operation> operations = {
        {"export preset", [&orphan] { orphan.ExportCurrentPreset(); }, "Exporting , please wait . . ."},
        {"export bank", [&orphan] { orphan.ExportBank("Bank A"); }, "Exporting, please wait . . ."},
        {"import", [&orphan, this] { orphan.Import(juce::String(mTree.Path("x.bundle")).toWideCharPointer()); }, ""},
        {"import files", [&orphan] { orphan.ImportFiles("*.preset"); }, ""},
    };
    for (const auto& [label, run, shown] : operations)
    {
        SCOPED_TRACE(label);
        // Closing the popup first keeps a message of the former operation from being taken for
        // this one's. Without it, the imports, which must show nothing, would still find the bank
        // export's progress text.
        Popup().ClosePopup();
        try
        {
            run();
            // Reached only if the operation returned normally. The failure is not fatal, so the
            // remaining operations still run.
            ADD_FAILURE() << "no refusal";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
        }
        EXPECT_EQ(ShownMessage(), shown);
        Popup().ClosePopup();
    }
    // No operation got as far as its chooser. For the exports this means that the refusal falls
    // between showing the progress and opening the dialog.
    EXPECT_TRUE(requests.empty()) << "no dialog";
}

TEST_F(ToolbarTransfer, TheBankListsExportThroughTheToolbar)
{
    // SetUp's toolbar is replaced by one built with the bank image list, which the menu choice
    // below needs.
    MakeToolbar(false, 0, "smartfilledbankimage");
    // The library must be given the new toolbar after the rebuild, since the menu choice of the
    // list reaches the export through it.
    library->setToolbarComponent(toolbar.get());
    chosenFiles = std::vector<std::string>{mTree.Path("listed.bundle")};
    Find<SmartFilledBankImage>("List Packs Filter").RunMenuChoice(SmartFilledBankImage::kExportBank, "Bank B");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mTitle, "Export Bank User\\Bank B");
    EXPECT_TRUE(fs::is_regular_file(mTree.Path("listed.bundle")));
}

TEST_F(ToolbarTransfer, ACancelledDialogLeavesNoPopup)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"preset export", [this] { toolbar->ExportCurrentPreset(); }},
        {"bank export", [this] { toolbar->ExportBank("Bank A"); }},
        {"import", [this] { toolbar->ImportFiles(library->GetImportFilePattern()); }},
    };
    chosenFiles.reset();
    for (const auto& [label, run] : cases)
    {
        run();
        EXPECT_FALSE(Popup().isVisible()) << label;
    }
    // The requests are not cleared between the operations, so three in total means that each
    // opened its dialog exactly once.
    EXPECT_EQ(requests.size(), 3u);
    // No transfer has chosen a folder yet, so the first dialog starts in the documents folder.
    // Just the folder's own name is compared, as its full path depends on the machine.
    EXPECT_EQ(requests[0].mStart.getParentDirectory().getFileName().toStdString(), "Documents") << "the first dialog";
}

TEST_F(ToolbarTransfer, SystemExclusiveFilesAreKnownByTheirExtensionInAnyCase)
{
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the import reads it.
    std::ofstream(mTree.Path("bank.syxx")) << "not a bundle";
    const struct
    {
        const char* file;
        const char* message;
        bool namesTheFile;
    } cases[] = {
        {"missing.SYX", "The Sysex file could not be converted.", false},
        {"missing.syx", "The Sysex file could not be converted.", false},
        {"bank.syxx", "An error occured while importing ", true},
    };
    for (const auto& c : cases)
    {
        const std::string path = mTree.Path(c.file);
        // The temporary string lives until the end of the full expression, so the wide pointer
        // stays valid for the whole call to Import.
        EXPECT_FALSE(toolbar->Import(juce::String(path).toWideCharPointer())) << c.file;
        // The ordinary error ends with the path of the file, while the Sysex error is a fixed
        // sentence without it.
        EXPECT_EQ(ShownMessage(), c.message + (c.namesTheFile ? path : std::string())) << c.file;
    }
}

TEST_F(ToolbarTransfer, ASystemExclusiveFileThatConvertsIsImportedIntoItsFoldersBankAndOffered)
{
    // The dialog is cancelled both times here, since these two calls are made just to see which
    // patterns are offered.
    chosenFiles.reset();
    toolbar->ImportFiles(library->GetImportFilePattern());
    EXPECT_EQ(requests.back().mPatterns, library->GetImportFilePattern() + ";") << "a manager that cannot convert";

    PresetData converted(PresetDataId("Synth_Sysex", "01 Brass", "Keys", "SysEx"));
    converted.id.instrumentId = 73;
    // Giving the manager presets to return makes it one that can convert. The same toolbar must
    // then offer "*.syx", so the ability is asked for at each import and not kept from the first
    // one.
    manager.sysexPresets = {converted};
    toolbar->ImportFiles(library->GetImportFilePattern());
    EXPECT_EQ(requests.back().mPatterns, library->GetImportFilePattern() + ";;*.syx");

    mTree.Touch("Synth/bank.SYX", "F0 F7");
    // The popup is closed beforehand so that the check for no message below speaks of this import
    // alone.
    Popup().CloseComponent();
    EXPECT_TRUE(toolbar->Import(juce::String(mTree.Path("Synth/bank.SYX")).toWideCharPointer()));
    // The converter is given the name of the folder holding the file, "Synth", as a wide string.
    // Comparing the whole list also shows that it was called just once.
    EXPECT_EQ(manager.sysexBanks, std::vector<std::wstring>{L"Synth"});
    EXPECT_EQ(ShownMessage(), "") << "nothing to report";
}

TEST_F(ToolbarTransfer, OfThreeFilesWithTheSecondBrokenTheThirdImportsWithoutSuccessMessage)
{
    const std::string first = Bundle("one.bundle", {"Solo"});
    // The broken file stands in the middle on purpose: the third file shows that the loop goes on
    // after a failure, and its success must not replace the error message.
    std::ofstream(mTree.Path("broken.bundle")) << "not a bundle";
    const std::string third = Bundle("two.bundle", {"Duo 1", "Duo 2"});
    chosenFiles = std::vector<std::string>{first, mTree.Path("broken.bundle"), third};
    manager.soundDesign = true; // several files only then
    toolbar->ImportFiles(library->GetImportFilePattern());
    EXPECT_NE(requests.back().mFlags & juce::FileBrowserComponent::canSelectMultipleItems, 0);
    EXPECT_EQ(ShownMessage(), "An error occured while importing " + mTree.Path("broken.bundle"));
    // The count runs over the banks of instrument 73: 5 from the fixture, 1 from the first bundle
    // and 2 from the third make 8. The broken file adds none.
    EXPECT_EQ(library->GetPresetsByTypesAndPacks(2, "", 2, "", 73, "", {}, true).size(), 8u)
        << "five, then one and two";
    // The three files lie directly in the tree's root, so that is the folder remembered for the
    // next dialog.
    EXPECT_EQ(toolbar->GetLastFolder(), juce::File(mTree.Root()));
}

TEST_F(ToolbarTransfer, ASinglePresetOfTheCurrentInstrumentLoadsTwoDoNotAnotherInstrumentsFails)
{
    const struct
    {
        const char* label;
        std::vector<std::string> names;
        std::int32_t instrument;
        std::int32_t current;
        // How many load requests the manager must receive. Importing and loading are separate
        // results: two presets import well but load nothing, since there is no single one to pick.
        std::size_t loads;
        bool imported;
        // The default lets the first four rows leave this out; the last row alone turns sound
        // design on.
        bool soundDesign = false;
    } cases[] = {
        {"one preset", {"Single"}, 73, 73, 1, true},
        {"two presets", {"First", "Second"}, 73, 73, 0, true},
        {"another instrument", {"Foreign"}, 5, 73, 0, false},
        {"another instrument into the multi host", {"Hosted"}, 5, kHostMultiInstrumentId, 1, true},
        {"one preset in sound-design mode", {"Designed"}, 73, 73, 1, true, true},
    };
    for (const auto& c : cases)
    {
        manager.GetEditedPreset().id.instrumentId = c.current;
        manager.soundDesign = c.soundDesign;
        // These are the manager's load requests, not the fixture's list of dialogs. They are
        // cleared so that the count belongs to this row.
        manager.requests.clear();
        Popup().CloseComponent();
        const std::string bundle = Bundle(std::string(c.label) + ".bundle", c.names, c.instrument);
        EXPECT_EQ(toolbar->Import(juce::String(bundle).toWideCharPointer()), c.imported) << c.label;
        EXPECT_EQ(manager.requests.size(), c.loads) << c.label;
        // A row that expected a load and got none has already failed on the count; the test here
        // keeps requests[0] from being read in an empty list.
        if (!manager.requests.empty())
        {
            // The imported preset's file under the presets folder (the factory folder in sound-design
            // mode), loaded whole, synchronously, into the current instrument.
            const PresetLoadRequest& request = manager.requests[0];
            // The folder follows the preset's own instrument, not the current one. "Hosted" lies
            // under the name of instrument 5 although it is loaded into the multi host, which the
            // check of instrumentId below confirms.
            EXPECT_EQ(request.path, fs::u8path(GetPresetsFolder()) /
                                        GetInstrumentName(static_cast<std::uint32_t>(c.instrument), true) /
                                        (c.soundDesign ? "Factory" : "User") / "Bundle Bank" / c.names.front())
                << c.label;
            EXPECT_EQ(request.slot, 0u) << c.label;
            EXPECT_EQ(request.instrumentId, static_cast<std::uint32_t>(c.current)) << c.label;
            EXPECT_EQ(request.readFlags, 1u) << c.label;
            EXPECT_FALSE(request.markModified) << c.label;
            EXPECT_EQ(request.asynchronous, 0u) << c.label;
        }
        if (c.imported)
        {
            // A popup may stay open after a good import, so long as it is not an error.
            EXPECT_FALSE(Popup().isVisible() && Popup().GetTitle() == "Error") << c.label << ": " << ShownMessage();
        }
        else
        {
            EXPECT_EQ(ShownMessage(), "An error occured while importing " + bundle) << c.label;
        }
    }
    EXPECT_EQ(library->banks.GetSelectedNames(), std::vector<std::string>{"Bundle Bank"})
        << "the imported bank is the bank filter";
    // "Foreign" and "Hosted" make the 2. "Foreign" was reported as an error and not loaded, yet it
    // was stored in the library, so a false return from Import does not mean that nothing was
    // kept.
    EXPECT_EQ(library->GetPresetsByTypesAndPacks(2, "", 2, "", 5, "", {}, true).size(), 2u)
        << "the other instrument's presets are kept";
}

TEST_F(ToolbarTransfer, TheBankFilterFollowsAnImportOnlyWhenSwitchedOn)
{
    manager.GetEditedPreset().id.instrumentId = 73;
    for (const bool follow : {true, false})
    {
        SCOPED_TRACE(follow);
        // Each turn has its own bank, so the count of 1 and the selection cannot be left over from
        // the other turn.
        const std::string bank = follow ? "Bank X" : "Bank W";
        PresetData preset(PresetDataId(bank, "In " + bank, "Lead", "Designer"));
        preset.id.instrumentId = 73;
        const std::string bundle = mTree.Path(bank + ".bundle");
        std::vector<PresetData> presets{preset};
        ASSERT_TRUE(Export(bundle, presets, [](PresetData&, std::vector<FileToExport>&) {}, {}).first);
        // The selection is emptied before each import. With the switch off it must still be empty
        // afterwards, although the bank did arrive.
        library->banks.SetSelectedNames({}, true);
        toolbar->mUpdateFiltersAfterImport = follow;
        EXPECT_TRUE(toolbar->Import(juce::String(bundle).toWideCharPointer()));
        EXPECT_EQ(CountInBank(bank), 1u);
        EXPECT_EQ(library->banks.GetSelectedNames(), follow ? std::vector<std::string>{bank} : std::vector<std::string>{});
    }
}

TEST_F(ToolbarTransfer, ABundleOfTwoBanksLandsInItsFirstBankWhichTheFiltersShow)
{
    // The database takes an import into one bank, the first preset's (in the bundle's entry
    // order): that bank, which holds both, is the bank filter and the panel's bank.
    manager.GetEditedPreset().id.instrumentId = 73;
    std::vector<PresetData> presets;
    // Bank Q is put in first but Bank P receives both presets, so the order of this list does not
    // decide the target bank.
    for (const auto& [bank, name] : {std::pair{"Bank Q", "Later"}, std::pair{"Bank P", "Early"}})
    {
        PresetData preset(PresetDataId(bank, name, "Lead", "Designer"));
        preset.id.instrumentId = 73;
        presets.push_back(preset);
    }
    const std::string bundle = mTree.Path("two banks.bundle");
    ASSERT_TRUE(Export(bundle, presets, [](PresetData&, std::vector<FileToExport>&) {}, {}).first);
    toolbar->mUpdateFiltersAfterImport = true;
    toolbar->mBrowserPanel = &Panel();
    // The recording has to start before the import, as the signals are emitted while it runs.
    Record<const std::string&>(Panel(), "SetBankName");
    Record<const std::string&>(Panel(), "SetBankImage");

    EXPECT_TRUE(toolbar->Import(juce::String(bundle).toWideCharPointer()));
    EXPECT_EQ(CountInBank("Bank P"), 2u);
    EXPECT_EQ(CountInBank("Bank Q"), 0u);
    EXPECT_EQ(library->banks.GetSelectedNames(), std::vector<std::string>{"Bank P"});
    // The list is compared whole: one emission of each signal, the name before the image, and none
    // for Bank Q.
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"SetBankName Bank P",
                                                        "SetBankImage " + library->banks.GetItemImage("Bank P")}));
}

TEST_F(ToolbarTransfer, AnExportShowsItsProgressWhileTheDialogIsOpenAndTheManagersErrorAfter)
{
    mTree.MakeDir("a folder");
    const struct
    {
        const char* label;
        std::function<void(BrowserToolbarPreset&)> run;
        const char* title;
        const char* progress;
        // A string and not a literal, because the path depends on the tree made for this run.
        std::string target;
        const char* error;
    } cases[] = {
        {"preset", [](BrowserToolbarPreset& t) { t.ExportCurrentPreset(); }, "Export Preset",
         "Exporting , please wait . . .", mTree.Path("a folder"), "Cannot export into a folder"},
        {"empty bank", [](BrowserToolbarPreset& t) { t.ExportBank("No Such Bank"); }, "Export Bank",
         "Exporting, please wait . . .", mTree.Path("empty.bundle"), "Cannot export an empty preset list"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<std::string> seen;
        const FileChooserRunner::Chooser fixtureChooser = FileChooserRunner::SetChooser(
            [&](const FileChooserRunner::Request&, juce::Array<juce::File>& results) {
                const juce::Component* wait = Popup().GetButtonComponent(0);
                seen = {Popup().isVisible() ? "open" : "closed", Popup().GetTitle(), ShownMessage(),
                        wait != nullptr && wait->isVisible() ? "button shown" : "button hidden"};
                // Adding a file and returning true is an accepted dialog, so the export goes on to
                // the manager and its refusal can be seen.
                results.add(juce::File(c.target));
                return true;
            });
        c.run(*toolbar);
        // Put back on every turn, because the lambda refers to "seen" and "c", which end with the
        // turn.
        FileChooserRunner::SetChooser(fixtureChooser);
        EXPECT_EQ(seen, (std::vector<std::string>{"open", c.title, c.progress, "button hidden"}));
        // The same popup is reused: the title seen during the dialog was the export's, and
        // afterwards it is "Error" with the manager's text in place of the progress.
        EXPECT_EQ(Popup().GetTitle(), "Error");
        EXPECT_EQ(ShownMessage(), c.error);
    }
}

TEST_F(ToolbarTransfer, AnExportThatFailsWithoutAReasonShowsItsOwnText)
{
    // The prepared result applies to both rows. It carries no reason, so each export has to supply
    // its own sentence, and the two sentences differ.
    manager.exportResult = ExportResult{false, ""};
    const struct
    {
        const char* label;
        std::function<void(BrowserToolbarPreset&)> run;
        const char* text;
    } cases[] = {
        {"preset", [](BrowserToolbarPreset& t) { t.ExportCurrentPreset(); },
         "An error occured while exporting the preset(s)."},
        {"bank", [](BrowserToolbarPreset& t) { t.ExportBank("Bank A"); }, "An error occured while exporting the bank."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const FileChooserRunner::Chooser fixtureChooser = FileChooserRunner::SetChooser(
            [&](const FileChooserRunner::Request&, juce::Array<juce::File>& results) {
                // An ordinary target path is chosen, so the failure comes from the prepared result
                // and not from the file.
                results.add(juce::File(mTree.Path("out.bundle")));
                return true;
            });
        c.run(*toolbar);
        FileChooserRunner::SetChooser(fixtureChooser);
        EXPECT_EQ(Popup().GetTitle(), "Error");
        EXPECT_EQ(ShownMessage(), c.text);
    }
}

TEST_F(ToolbarTransfer, ABackupFileClosesTheProgressPopupAndTheFlagsComeBack)
{
    library->secondPresetFileExtension = "bak";
    std::ofstream(mTree.Path("old.bak")) << "backup";
    // The expected flags are the present ones with both ways of closing added, which is the state
    // the next two calls set up. The import switches these two off while it shows its progress, so
    // finding them again proves that they were restored.
    const std::uint8_t flags = Popup().GetFlags() | ATopLevelComponent::kCloseOnEscape | ATopLevelComponent::kCloseOnClick;
    Popup().SetFlag(ATopLevelComponent::kCloseOnEscape, true);
    Popup().SetFlag(ATopLevelComponent::kCloseOnClick, true);
    chosenFiles = std::vector<std::string>{mTree.Path("old.bak")};
    toolbar->ImportFiles(library->GetImportFilePattern());
    // A file with the second extension ends without success or error message, so the progress
    // popup has to be closed by the import itself.
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(Popup().GetFlags(), flags);
    EXPECT_EQ(requests.back().mPatterns, library->GetImportFilePattern() + ";");

    // A successful import shows its message; "Ok" tells the GUI.
    int acknowledged = 0;
    mConnections.emplace_back(toolbar->mImportSuccessful.connect([&acknowledged] { ++acknowledged; }));
    // Two presets are used, so the import does not go on to load one into the instrument.
    chosenFiles = std::vector<std::string>{Bundle("ok.bundle", {"Fine 1", "Fine 2"})};
    toolbar->ImportFiles(library->GetImportFilePattern());
    EXPECT_EQ(ShownMessage(), "Presets imported successfully.");
    // The signal is tied to the button. The counter must be 1 after the click, so the import and
    // its acknowledgement together emit it once.
    ClickPopupButton(0);
    EXPECT_EQ(acknowledged, 1);
    EXPECT_EQ(Popup().GetFlags(), flags);
}

TEST_F(ToolbarTransfer, PresetsInErrorAreListedAndOkTellsTheGui)
{
    std::vector<PresetData> presets;
    for (const char* name : {"Good", "Bad"})
    {
        PresetData preset(PresetDataId("Bundle Bank", name, "Lead", "Designer"));
        preset.id.instrumentId = 73;
        presets.push_back(preset);
    }
    const std::string bundle = mTree.Path("mixed.bundle");
    // The second preset brings a file whose bundle path leaves the bundle (the export refuses to
    // write such a bundle: it is put together here).
    {
        // The block ends the output stream's life, so the bundle is flushed and closed before
        // Import opens it.
        zip::ZipFile zip;
        for (PresetData& preset : presets)
        {
            std::stringstream stream;
            // The preset is written first and the files it brings follow in the same stream, so
            // one zip entry holds both. Each entry's path ends in the bank and the preset's name.
            preset.WriteToStream(stream);
            if (preset.id.name == "Bad")
                WriteFilesToStream(stream, {{"../../escape.txt", "extra"}});
            ASSERT_TRUE(zip.AddFile("Tessaro/User/Bundle Bank/" + preset.id.name, stream));
        }
        std::ofstream out(bundle, std::ios::binary);
        zip.Write(out);
    }
    int acknowledged = 0;
    mConnections.emplace_back(toolbar->mImportSuccessful.connect([&acknowledged] { ++acknowledged; }));
    // One preset in error is enough for a false return, even though the good one is stored, as the
    // count below shows.
    EXPECT_FALSE(toolbar->Import(juce::String(bundle).toWideCharPointer()));
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(ShownMessage(), "An error occured while importing " + bundle + ". List of preset in error :");
    EXPECT_EQ(CountInBank("Bundle Bank"), 1u) << "the good one is imported";
    ClickPopupButton(0);
    // "Ok" emits the import signal after an error too, so the GUI also learns of an import that
    // was just partly done.
    EXPECT_EQ(acknowledged, 1);
}

TEST_F(ToolbarTransfer, AnImportWhoseStepsThrowIsLoggedAndReportedAsFailed)
{
    // The bundle imports, then showing its bank fails: the error must not pass as a success.
    manager.GetEditedPreset().id.instrumentId = 73;
    // The switch and the panel are both set so that the import goes on to emit SetBankName, the
    // step that is made to fail.
    toolbar->mUpdateFiltersAfterImport = true;
    toolbar->mBrowserPanel = &Panel();
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(Panel().GetSignal("SetBankName", entry));
    // The entry holds its signal type-erased, as a pointer. The cast has to name the exact
    // signature; with another type it would throw instead of returning a signal.
    auto* signal = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value);
    // The exception leaves the slot through the signal's emission and so reaches the import that
    // emitted it.
    mConnections.emplace_back(signal->connect([](const std::string&) { throw std::runtime_error("disk full"); }));
    const std::string bundle = Bundle("throws.bundle", {"One", "Two"});

    LogCapture log({"preset"});
    EXPECT_FALSE(toolbar->Import(juce::String(bundle).toWideCharPointer()));
    // The log gets the path and the reason, "disk full", while the message shown below names just
    // the file. The capture has to exist before Import runs to hold this entry.
    EXPECT_TRUE(log.HasLocatedMessage("preset", CLog::kError, "Import", bundle + " : disk full"));
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(ShownMessage(), "An error occured while importing " + bundle);
}

// This fixture gives the library a playlist controller by passing its factory to the base class.
// It has no SetUp of its own that builds the toolbar, so the test calls MakeToolbar itself.
class ToolbarPlaylistImport : public ToolbarGui
{
protected:
    ToolbarPlaylistImport() : ToolbarGui(&MakePlaylistController) {}
};

TEST_F(ToolbarPlaylistImport, APlaylistBundleImportsWhileTheLoopRuns)
{
    MakeToolbar();
    IPlaylistController& playlists = *library->GetPlaylistController();
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {paths[0]})) << error;
    const std::string bundle = mTree.Path("Live.cplst");
    ASSERT_TRUE(playlists.Export("Live", bundle, "Live"));
    // The playlist is deleted after its export, so finding "Live" again below can be due only to
    // the import.
    ASSERT_TRUE(playlists.DeletePlaylist("Live"));

    chosenFiles = std::vector<std::string>{bundle};
    toolbar->ImportFiles(library->GetImportFilePattern());
    // With a playlist controller present, the playlist pattern comes first in the dialog's list,
    // ahead of the library's preset pattern.
    EXPECT_EQ(requests.back().mPatterns.rfind("*.cplst;", 0), 0u) << requests.back().mPatterns;
    EXPECT_EQ(ShownMessage(), "Presets imported successfully.");
    // The model keeps playlists by instrument, with the instrument's number given as text.
    EXPECT_EQ(library->GetModel().GetPlaylistNames("73"), std::vector<std::string>{"Live"});

    std::ofstream(mTree.Path("Broken.cplst")) << "not a bundle";
    LogCapture log({"playlist"});
    // Import is called directly, without a dialog. The failure is logged under "playlist" and not
    // under "preset", which shows that the playlist controller handled the file.
    EXPECT_FALSE(toolbar->Import(juce::String(mTree.Path("Broken.cplst")).toWideCharPointer()));
    EXPECT_EQ(ShownMessage(), "An error occured while importing " + mTree.Path("Broken.cplst"));
    EXPECT_TRUE(log.HasLocatedMessage("playlist", CLog::kError, "Import", mTree.Path("Broken.cplst")));
}

/// A playlist controller whose store goes away once the chooser's patterns are made: every later
/// question about its bundles throws.
class VanishingPlaylists : public PlaylistController
{
public:
    using PlaylistController::PlaylistController;
    std::string GetBundleExtension() const override
    {
        // The count is raised before it is compared: the first call makes it 1 and gets the real
        // extension, the second makes it 2 and throws, as does each one after it.
        if (++mAsked > 1)
            throw std::runtime_error("playlist store gone");
        return PlaylistController::GetBundleExtension();
    }

private:
    // Mutable because the overridden method is const but has to count its calls.
    mutable int mAsked = 0;
};

class ToolbarThrowingImport : public ToolbarGui
{
protected:
    // The lambda's return type is written out because make_unique yields a pointer to the derived
    // class, while the base class is to receive one to the interface.
    ToolbarThrowingImport()
        : ToolbarGui([](PresetLibraryController& library) -> std::unique_ptr<IPlaylistController> {
              return std::make_unique<VanishingPlaylists>(library.GetModel(), library.GetPresetManager(), &library,
                                                          true);
          })
    {
    }
};

// An import that throws on its way is shown as failed, not left behind the progress text.
TEST_F(ToolbarThrowingImport, AnImportThatThrowsReplacesTheProgressWithItsFailure)
{
    MakeToolbar();
    const std::string file = mTree.Path("Any.cplst");
    std::ofstream(file) << "not a bundle";
    chosenFiles = std::vector<std::string>{file};
    LogCapture log({"preset"});
    // The first question about the extension is spent on the dialog's patterns. The next comes
    // when the chosen file is handled, so the exception strikes while the progress text is
    // showing.
    toolbar->ImportFiles(library->GetImportFilePattern());
    // The entry is located in ImportFiles and not in Import, so this exception is caught by the
    // outer function, which must also replace the popup's text.
    EXPECT_TRUE(log.HasLocatedMessage("preset", CLog::kError, "ImportFiles", file + " : playlist store gone"));
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(ShownMessage(), "An error occured while importing " + file);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
