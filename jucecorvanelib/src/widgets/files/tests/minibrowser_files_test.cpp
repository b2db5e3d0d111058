// The mini file browser on folders of a temporary resources tree: the listing (order,
// extensions, hidden folders), "prev" and "next", the file commands through the popups (save,
// save as with its overwrite question, delete, open), the slots, the parameter-bound browser and
// the elements the builder refuses.

#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"

#include "basictools/tests/helpers/LogCapture.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/tests/helpers/RootSampleSource.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The markup in these tests spells the ids as digits: 600 is the path parameter and 601 the name
// parameter. The refusal test adds 1 and 2 to the name id for its 602 and 603, so changing either
// constant means changing those strings too.
constexpr std::int32_t kPathId = 600;
constexpr std::int32_t kNameId = 601;

// Both popups as one piece of markup. It goes in as the `extra` of Make, which puts it beside the
// browser and not inside it; the refusal test searches its cases for this exact text to move it
// out in the same way.
const std::string kPopups = test::PopupXml(TextInputPopup::kTag, "TextInputPopup", test::kTextInputEntryXml) +
                            test::PopupXml(MessagePopup::kTag, "MessagePopup", "");

class MiniFileBrowsing : public test::StandAloneFixture
{
protected:
    void SetUp() override
    {
        StandAloneFixture::SetUp();
        // The names differ in case, in extension and in having one at all, so that one folder
        // serves the order test and the filter test. A file added here changes the expected menus
        // of several tests.
        for (const char* name : {"Default.xml", "b.xml", "A.xml", "a.xml", "x.wav", "y.WAV", "noext"})
            mTree.Touch(std::string("presets/") + name);
        // A directory whose name ends like an accepted file. No expected menu contains "folder",
        // so a browser that filtered by name alone would fail the listing tests.
        mTree.MakeDir("presets/folder.xml");
        mTree.Touch("factory/f.xml");
        mTree.Touch("hidden/h.xml");
    }
    void TearDown() override
    {
        // The two hooks are static and outlive the test. The chooser set in one test captures a
        // local by reference, so leaving it installed would let a later test call into a dead
        // stack frame.
        MenuRunner::SetShower(nullptr);
        FileChooserRunner::SetChooser(nullptr);
        StandAloneFixture::TearDown();
    }
    /// A browser with `attributes` and `entries`, its signals journalled.
    MiniFileBrowser& Make(const std::string& attributes, const std::string& entries, const std::string& extra = {})
    {
        // A failed build is reported with EXPECT because ASSERT returns without a value and cannot
        // be used in a function that returns a reference. `attributes` lands inside the opening
        // tag, `entries` between the tags and `extra` after the closing one.
        EXPECT_TRUE(Build(R"(<mini_file_browser title="mb" x="0" y="0" w="200" h="20" )" + attributes + ">" + entries +
                          "</mini_file_browser>" + extra))
            << mBuilder->GetLastError();
        auto& browser = Find<MiniFileBrowser>("mb");
        // The old connections go first, then the journal, and the new listeners come after the
        // build. The journal therefore starts empty and holds nothing the browser emitted while it
        // was being built.
        mConnections.clear();
        mSignals.clear();
        for (const char* signal : {"FilePathChanged", "FileNameWithExtensionChanged", "FileNameChanged", "SaveFile"})
            mConnections.emplace_back(test::ListenTo<void(const std::string&)>(
                browser, signal, [this, signal](const std::string& text) {
                    // An entry is the signal's name, one space and the shortened text. A signal
                    // with an empty text leaves the trailing space, which is why cleared
                    // selections are expected as "FilePathChanged " and the like.
                    mSignals.push_back(std::string(signal) + " " + Relative(text));
                }));
        return browser;
    }
    /// `text` with the tree's root left out.
    std::string Relative(const std::string& text) const
    {
        // The slash at the end makes the prefix a whole folder name: with the root /tmp/t,
        // /tmp/t/presets/b.xml becomes presets/b.xml, while /tmp/t2/b.xml is returned unchanged.
        const std::string root = mTree.Root() + "/";
        return text.rfind(root, 0) == 0 ? text.substr(root.size()) : text;
    }
    // Builds the menu without showing it and keeps the labels, with "---" for a separator. The
    // actions that BuildMenu fills in are dropped, so nothing is executed; to run an item, use
    // Choose.
    static std::vector<std::string> MenuTexts(MiniFileBrowser& browser)
    {
        std::vector<std::function<void()>> actions;
        const juce::PopupMenu menu = browser.BuildMenu(actions);
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.push_back(it.getItem().isSeparator ? "---" : it.getItem().text.toStdString());
        return texts;
    }
    /// Opens the menu and chooses the item labelled `text`.
    void Choose(MiniFileBrowser& browser, const std::string& text)
    {
        // Takes the place of the real menu and answers at once, so the chosen action has run by
        // the time mouseDown returns. The label is captured by value because the hook stays
        // installed after Choose has returned.
        MenuRunner::SetShower([text](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                     std::function<void(int)> done) {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                if (it.getItem().text.toStdString() == text)
                    return done(it.getItem().itemID);
            // Zero is JUCE's result for a menu dismissed without a choice. A label that is not in
            // the menu therefore does nothing here, and the test notices at its next expectation.
            done(0);
        });
        browser.mouseDown(MouseOn(browser, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    }
    // Hands over the journal and leaves it empty, so each comparison covers what happened since
    // the previous call. Tests also call it just to discard the signals of their preparation.
    std::vector<std::string> TakeSignals() { return std::exchange(mSignals, {}); }
    static std::string Folder(const std::string& path, const std::string& flags = {})
    {
        return "<folder path=\"" + path + "\" " + flags + "/>";
    }

    std::vector<std::string> mSignals;
    // Declared after the journal so that it is destroyed before it: the listeners write to
    // `mSignals` through `this` and must be disconnected while that vector still exists.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(MiniFileBrowsing, TheMenuListsTheFilesOfTheAcceptedExtensionsInOrder)
{
    struct Case
    {
        const char* attributes;
        std::vector<std::string> texts;
    };
    // "Default" comes first although A would precede it with or without regard to case; the others
    // follow with A before a. The first list loses its star, its capitals and its empty parts, and
    // .wav also accepts y.WAV. An "xml" without a dot matches no .xml file and leaves the one file
    // that has no extension. With no attribute all the files appear, but still not the directory.
    const Case cases[] = {
        {R"(extension="*.XML;.wav;;")", {"Default", "A", "a", "b", "x", "y"}},
        {R"(extension="xml")", {"noext"}},
        {"", {"Default", "A", "a", "b", "noext", "x", "y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuTexts(Make(c.attributes, Folder("presets"))), c.texts) << c.attributes;
    auto& browser = Make(R"(extension="*.XML;.wav;;")", Folder("presets"));
    EXPECT_EQ(browser.GetExtensions(), (std::vector<std::string>{".xml", ".wav"}));
    // What stands before the dot is dropped, so a whole file name is accepted where an extension
    // is expected.
    EXPECT_EQ(NormaliseBrowserExtension("a.wav"), ".wav");
}

/// The same browser with a samples manager whose root is the tree's "samples" folder.
class MiniFileBrowsingWithSamples : public MiniFileBrowsing
{
protected:
    // The source is put into the shared data before the builder is handed back, so that it is
    // there when the browser resolves its folder entries during the build.
    std::unique_ptr<test::WidgetTestBuilder> MakeBuilder() override
    {
        auto builder = MiniFileBrowsing::MakeBuilder();
        builder->GetShared().mSampleSource = &mSource;
        return builder;
    }
    // Initialised after the base class, which already owns the tree, so the root can be asked for
    // here.
    test::RootSampleSource mSource{mTree.Root() + "/samples/"};
};

TEST_F(MiniFileBrowsingWithSamples, IsSamplePathTakesTheFolderBelowTheSamplesRoot)
{
    // A "presets" folder now exists under both roots. This one holds a single file, so the menu
    // "kick" cannot have come from the folder that SetUp filled.
    mTree.Touch("samples/presets/kick.xml");
    auto& samples = Make("", Folder("presets", R"(is-sample-path="1")"));
    ASSERT_EQ(samples.GetEntries().size(), 1u);
    // Both sides hold the absolute folder with forward slashes; the entry keeps the resolved path
    // and not the relative one from the markup.
    EXPECT_EQ(samples.GetEntries()[0].mText, std::filesystem::path(mTree.Root() + "/samples/presets").generic_string());
    EXPECT_EQ(MenuTexts(samples), (std::vector<std::string>{"kick"}));
    auto& resources = Make("", Folder("presets"));
    ASSERT_EQ(resources.GetEntries().size(), 1u);
    EXPECT_EQ(resources.GetEntries()[0].mText, std::filesystem::path(mTree.Root() + "/presets").generic_string())
        << "without the flag the resources folder is the base";
}

TEST_F(MiniFileBrowsing, PrevAndNextWrapAndStepThroughHiddenFolders)
{
    // The known files follow the declaration order of the folders: factory/f.xml, then
    // hidden/h.xml. Hiding a folder affects the menu alone and leaves its files in this sequence.
    auto& browser = Make(R"(extension=".xml")",
                         Folder("factory") + Folder("hidden", R"(dont-show-in-list="1")"));
    EXPECT_EQ(MenuTexts(browser), (std::vector<std::string>{"f"})) << "the hidden folder is not listed";
    struct Step
    {
        const char* command;
        const char* expected;
    };
    // The words "prev" and "next" go through SetFile like a file name. With nothing selected, the
    // first "next" takes the first file. The third step wraps from the last file to the first, and
    // the fourth wraps back from the first to the last.
    const Step steps[] = {{"next", "factory/f.xml"}, {"next", "hidden/h.xml"}, {"next", "factory/f.xml"},
                          {"prev", "hidden/h.xml"},  {"prev", "factory/f.xml"}};
    for (const Step& step : steps)
    {
        browser.SetFile(step.command);
        EXPECT_EQ(Relative(browser.GetCurrentPath()), step.expected) << step.command;
    }
    // This path lies in neither declared folder and no such file is created, so the browser has no
    // position to step from.
    browser.ApplySelectedFile(mTree.Path("elsewhere.xml"));
    browser.SetFile("prev");
    EXPECT_EQ(Relative(browser.GetCurrentPath()), "hidden/h.xml") << "unknown: prev takes the last";
    browser.ApplySelectedFile(mTree.Path("elsewhere.xml"));
    browser.SetFile("next");
    EXPECT_EQ(Relative(browser.GetCurrentPath()), "factory/f.xml") << "unknown: next takes the first";

    auto& single = Make(R"(extension=".xml")", Folder("factory"));
    single.SetFile("next");
    // Even with nothing selected, stepping does not pick the single file, so a list of one cannot
    // be entered by "next".
    EXPECT_TRUE(single.GetCurrentPath().empty()) << "one known file: nothing";
    // The name f.xml now exists in two folders. A plain name is looked up in declaration order,
    // and "hidden" is declared first here, the reverse of the browser above.
    mTree.Touch("hidden/f.xml");
    auto& lookup = Make("", Folder("hidden") + Folder("factory"));
    lookup.SetFile("f.xml");
    EXPECT_EQ(Relative(lookup.GetCurrentPath()), "hidden/f.xml") << "the first declared folder";
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FilePathChanged hidden/f.xml",
                                                       "FileNameWithExtensionChanged f.xml", "FileNameChanged f"}));
    EXPECT_EQ(lookup.GetText(), "f");
}

TEST_F(MiniFileBrowsing, SaveAndDeleteShowOnlyWhereTheyApplyAndSaveAsAsksBeforeReplacing)
{
    // One folder is read-only and one is writable, so that the selected file decides which
    // commands the menu offers.
    const std::string entries = Folder("factory", R"(is-read-only="1")") + Folder("presets") +
                                R"(<separator/><save/><save_as/><delete/><open text="Other..."/>)";
    // The raw string needs its own delimiter x: the text (none) is followed by a quote, and that
    // pair would end a plain R"( string too early.
    auto& browser = Make(R"x(extension=".xml" empty-selection-text="(none)")x", entries, kPopups);
    EXPECT_EQ(MenuTexts(browser), (std::vector<std::string>{"f", "Default", "A", "a", "b", "---", "Save as...",
                                                            "Other..."}));
    // Selecting a file adds "Save" even when it lies in the read-only folder: the eight entries
    // become nine. "Delete" would make ten, and it appears with b.xml from the writable folder.
    browser.SetFile("f.xml");
    EXPECT_EQ(MenuTexts(browser).back(), "Other...") << "a read-only file: no delete";
    EXPECT_EQ(MenuTexts(browser).size(), 9u) << "but a save";
    browser.SetFile("b.xml");
    EXPECT_EQ(MenuTexts(browser), (std::vector<std::string>{"f", "Default", "A", "a", "b", "---", "Save", "Save as...",
                                                            "Delete", "Other..."}));
    TakeSignals();
    Choose(browser, "Save");
    // Saving the current file leaves the selection as it is, so the three path and name signals
    // are not sent again.
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"SaveFile presets/b.xml"}));

    // Save as: an empty or refused name keeps the popup open; a new name saves at once.
    auto& input = Find<TextInputPopup>("TextInputPopup");
    Choose(browser, "Save as...");
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(input.GetTitle(), "Save As");
    // The test calls the confirmation directly instead of typing into the popup. The result says
    // whether the name was taken: false for the empty and the refused name, true otherwise.
    EXPECT_FALSE(browser.ConfirmSaveAsName("", ".xml", mTree.Path("presets")));
    EXPECT_FALSE(browser.ConfirmSaveAsName("bad name.", ".xml", mTree.Path("presets")));
    EXPECT_TRUE(browser.ConfirmSaveAsName("new", ".xml", mTree.Path("presets")));
    // SaveFile comes before the three selection signals. A listener that writes the file on
    // SaveFile has therefore done so before anyone is told that it is the current one.
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"SaveFile presets/new.xml", "FilePathChanged presets/new.xml",
                                                       "FileNameWithExtensionChanged new.xml", "FileNameChanged new"}));
    // An existing name asks first; "Ok" saves and selects.
    auto& question = Find<MessagePopup>("MessagePopup");
    // The answer is true although nothing has been saved: the name is accepted and the decision
    // passes to the question. The save and the selection wait for its button, hence the empty
    // journal on the next line.
    EXPECT_TRUE(browser.ConfirmSaveAsName("A", ".xml", mTree.Path("presets")));
    EXPECT_TRUE(TakeSignals().empty());
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(question.GetTitle(), "Save As");
    EXPECT_EQ(question.GetMessageComponent()->GetText(), "File 'A' already exists. Do you want to replace it?");
    // Button 0 is "Ok" in these popups and button 1 is "Cancel".
    question.OnButtonClicked(question.GetButtonComponent(0));
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"SaveFile presets/A.xml", "FilePathChanged presets/A.xml",
                                                       "FileNameWithExtensionChanged A.xml", "FileNameChanged A"}));

    // Delete: "Ok" removes the file and clears the selection; a failed removal clears it too.
    Choose(browser, "Delete");
    // The file in question is presets/A.xml, which the confirmed replacement has just made the
    // current one.
    ASSERT_TRUE(question.isVisible());
    EXPECT_EQ(question.GetMessageComponent()->GetText(), "Are you sure you want to remove this file?");
    question.OnButtonClicked(question.GetButtonComponent(0));
    EXPECT_FALSE(std::filesystem::exists(mTree.Path("presets/A.xml")));
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FilePathChanged ", "FileNameWithExtensionChanged ",
                                                       "FileNameChanged "}));
    EXPECT_EQ(browser.GetText(), "(none)");
    // The file is selected while it exists and then removed behind the browser's back, so that the
    // confirmed removal finds nothing to delete.
    browser.SetFile("b.xml");
    std::filesystem::remove(mTree.Path("presets/b.xml"));
    LogCapture log({"MiniFileBrowser"});
    browser.AskRemoveCurrentFile();
    question.OnButtonClicked(question.GetButtonComponent(0));
    EXPECT_TRUE(browser.GetCurrentPath().empty());
    // Nothing to remove is no system error: the error text is empty.
    EXPECT_TRUE(log.Contains("] Failed to remove file" + mTree.Path("presets/b.xml") + "Error code:\n"));
}

TEST_F(MiniFileBrowsing, SaveAsOffersTheCurrentNameWithinTheNameRulesAndCancelOnlyCloses)
{
    const std::string entries = Folder("presets") + R"(<save_as/><delete/>)";
    auto& browser = Make(R"(extension=".xml")", entries, kPopups);
    browser.SetFile("b.xml");
    TakeSignals();
    auto& input = Find<TextInputPopup>("TextInputPopup");
    // Left behind by another owner of the shared popup.
    int foreignCancels = 0;
    // The popup is one component used by several owners. Opening it for "Save as" has to replace
    // both the callback and the message, otherwise Cancel would run somebody else's code and the
    // old line would show.
    input.SetCancelCallback([&foreignCancels] { ++foreignCancels; });
    input.SetMessage("stale");

    Choose(browser, "Save as...");
    ASSERT_TRUE(input.isVisible());
    EXPECT_FALSE(input.GetMessageComponent()->isVisible()) << "an empty second line";
    EXPECT_EQ(input.GetTextEntry()->GetText(), "b") << "the current file's name without its extension";
    juce::TextEditor& editor = input.GetTextEntry()->GetEditor();
    // Forty letters are cut to 32, the permitted punctuation passes unchanged, and the last text
    // loses its eleven forbidden characters and keeps the twelve letters between them.
    const std::pair<std::string, std::string> typed[] = {
        {std::string(40, 'a'), std::string(32, 'a')},
        {"Az09._- (){}[]&'", "Az09._- (){}[]&'"},
        {"a%b#c/d\\e:f*g?h\"i<j>k|l", "abcdefghijkl"},
    };
    for (const auto& [text, kept] : typed)
    {
        // The field is emptied each round so that the length limit counts the new text alone. The
        // text then goes in at the caret, which passes through the editor's input filter as typing
        // does.
        editor.setText("");
        editor.insertTextAtCaret(juce::String(text));
        EXPECT_EQ(editor.getText().toStdString(), kept) << text;
    }
    input.OnButtonClicked(input.GetButtonComponent(1));
    EXPECT_FALSE(input.isVisible());
    EXPECT_EQ(foreignCancels, 0) << "Cancel only closes";
    EXPECT_TRUE(TakeSignals().empty());

    // The delete question's "Cancel" closes and keeps the file.
    auto& question = Find<MessagePopup>("MessagePopup");
    Choose(browser, "Delete");
    ASSERT_TRUE(question.isVisible());
    question.OnButtonClicked(question.GetButtonComponent(1));
    EXPECT_FALSE(question.isVisible());
    EXPECT_TRUE(std::filesystem::exists(mTree.Path("presets/b.xml")));
    EXPECT_TRUE(TakeSignals().empty());
    EXPECT_EQ(browser.GetCurrentPath(), mTree.Path("presets/b.xml"));
}

TEST_F(MiniFileBrowsing, AFolderGoneSinceTheBuildIsLoggedWhenTheMenuOpens)
{
    // The folder must exist during the build, because the builder refuses a missing one unless it
    // may be created. It is left empty so that the plain remove below can delete it.
    mTree.MakeDir("gone");
    auto& browser = Make("", Folder("presets") + Folder("gone"));
    std::filesystem::remove(mTree.Path("gone"));
    LogCapture log({"gui"});
    MenuTexts(browser);
    EXPECT_TRUE(log.Contains("] [MiniFileBroswer] Trying to read in an invalid path " + mTree.Path("gone") + "\n"));
}

// For "Save as" the message popup is optional, while the text input is mandatory. Here only the
// latter is built, so there is nobody to ask and the existing A.xml is saved over.
TEST_F(MiniFileBrowsing, WithoutAMessagePopupAnExistingNameIsOverwrittenAtOnce)
{
    const std::string textInput = test::PopupXml(TextInputPopup::kTag, "TextInputPopup", test::kTextInputEntryXml);
    auto& browser = Make(R"(extension=".xml")", Folder("presets") + "<save_as/>", textInput);
    EXPECT_TRUE(browser.ConfirmSaveAsName("A", ".xml", mTree.Path("presets")));
    EXPECT_EQ(TakeSignals().front(), "SaveFile presets/A.xml");
}

TEST_F(MiniFileBrowsing, TheSlotsAndTheFileChooser)
{
    auto& browser = Make(R"(extension=".wav;.aif")", Folder("presets") + "<open/>");
    SignalSlotEntry entry;
    ASSERT_TRUE(browser.GetSlot("SetFilePath", entry));
    // The slot is kept in a boost::any, and the cast has to name the exact function type: any
    // other signature throws instead of converting.
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)(mTree.Path("presets/x.wav"));
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)(mTree.Path("presets/missing.wav"));
    EXPECT_EQ(Relative(browser.GetCurrentPath()), "presets/x.wav") << "a missing path is ignored";
    TakeSignals();
    ASSERT_TRUE(browser.GetSlot("ResetFileName", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    // Resetting the name announces two empty names and sends no FilePathChanged, since the path
    // itself is untouched.
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FileNameWithExtensionChanged ", "FileNameChanged "}));
    EXPECT_EQ(Relative(browser.GetCurrentPath()), "presets/x.wav") << "the path stays";

    FileChooserRunner::Request asked;
    // Stands in for the system dialog: it records the request and answers with one file. `asked`
    // is captured by reference and is read after Choose has returned.
    FileChooserRunner::SetChooser([&](const FileChooserRunner::Request& request, juce::Array<juce::File>& results) {
        asked = request;
        results.add(juce::File(mTree.Path("presets/y.WAV")));
        return true;
    });
    Choose(browser, "Open...");
    EXPECT_EQ(asked.mTitle, "Find a file");
    // The patterns come from the browser's extensions with a star put before each: .wav and .aif
    // become "*.wav;*.aif".
    EXPECT_EQ(asked.mPatterns, "*.wav;*.aif");
    EXPECT_EQ(Relative(browser.GetCurrentPath()), "presets/y.WAV");
}

TEST_F(MiniFileBrowsing, TheControlledBrowserWritesItsParametersAndFollowsThem)
{
    using Kind = FakeParameter::Kind;
    // The path gets 256 bytes and the name 8. The rows are set before Make so that the browser
    // finds its parameters while it is being built.
    mRows[kPathId] = {Kind::Data, "Path", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(256, 0)};
    mRows[kNameId] = {Kind::Data, "Name", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    auto& only = Make(R"(extension=".xml" param="600")", Folder("presets"));
    only.SelectFile(mTree.Path("presets/Default.xml"));
    const std::vector<std::uint8_t>& path = mBuilder->mTable.Find(kPathId)->mData;
    // The whole data is compared, without cutting at a zero, so it must have become exactly as
    // long as the path and lost its 256 bytes of filling.
    EXPECT_EQ(Relative(std::string(path.begin(), path.end())), "presets/Default.xml");
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FilePathChanged presets/Default.xml",
                                                       "FileNameWithExtensionChanged Default.xml",
                                                       "FileNameChanged Default"}))
        << "once, from the parameter";

    // The order of the nodes gives them their roles: the first is bound to the path, the second to
    // the name. The `param` attribute used above binds the path alone.
    auto& both = Make(R"(extension=".xml")", Folder("presets") +
                                                 R"(<multiple_params param="600"/><multiple_params param="601"/>)");
    both.SelectFile(mTree.Path("presets/b.xml"));
    const std::vector<std::uint8_t>& name = mBuilder->mTable.Find(kNameId)->mData;
    EXPECT_EQ(std::string(name.begin(), name.begin() + 1), "b");
    EXPECT_EQ(name.size(), 8u) << "cut to the parameter and padded";
    EXPECT_EQ(both.GetText(), "b");
}

TEST_F(MiniFileBrowsing, TheBuilderRefusesBrokenBrowsers)
{
    mTree.Touch("plain.txt");
    // 600 and 603 are continuous and so of the wrong kind, while 602 is valid data. The pair 602
    // and 603 thus passes as a path and fails at the name.
    mRows[kPathId] = {FakeParameter::Kind::Continuous, "Gain", 0, 0.0f, 0.0f, {}};
    mRows[kNameId + 1] = {FakeParameter::Kind::Data, "Path", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(256, 0)};
    mRows[kNameId + 2] = {FakeParameter::Kind::Continuous, "Gain", 0, 0.0f, 0.0f, {}};
    const std::string wrongPath = R"(<multiple_params param="600"/>)";
    // Each case pairs markup with a part of the expected error. The order of the checks matters:
    // "save_as" with neither extension nor popup reports the missing attribute, so that is read
    // first. The read-only case brings the popups along, so their absence cannot be what it
    // reports.
    const std::pair<std::string, std::string> cases[] = {
        {Folder("presets") + "<x/>", "MiniFileBrowser : invalid sub-node x"},
        {Folder("factory", R"(is-read-only="1")") + "<save_as extension=\".xml\"/>" + kPopups,
         "[MiniFileBrowser] You're adding a SaveAs option but all folders are read only."},
        {Folder("nowhere"), "MiniFileBrowser : folder path " + mTree.Path("nowhere") +
                                " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node to force creating the "
                                "folder at runtime."},
        {Folder("plain.txt"), "MiniFileBrowser : folder path " + mTree.Path("plain.txt") + " is not a directory."},
        {Folder("presets") + "<save_as extension=\".xml\"/>", "Mandatory component TextInputPopup not found"},
        {Folder("presets") + "<delete/>", "Mandatory component MessagePopup not found"},
        {Folder("presets") + "<save_as/>", "Attribute (extension) required not defined"},
        {Folder("presets") + wrongPath, "MiniFileBrowser : file path param must be a data."},
        {Folder("presets") + R"(<multiple_params param="602"/><multiple_params param="603"/>)",
         "MiniFileBrowser : file name param must be a data."},
        // The entries are read before the binding is checked, and before the parameter attributes.
        {wrongPath + Folder("presets") + "<x/>", "MiniFileBrowser : invalid sub-node x"},
        {R"(<multiple_params title="t" param="602"/><multiple_params title="t" param="603"/>)" + Folder("presets") +
             "<x/>",
         "MiniFileBrowser : invalid sub-node x"},
        {wrongPath + Folder("nowhere"), "MiniFileBrowser : folder path " + mTree.Path("nowhere") +
                                            " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node to force "
                                            "creating the folder at runtime."},
    };
    for (const auto& [entries, message] : cases)
    {
        // The popups are the browser's siblings.
        std::string inside = entries;
        std::string outside;
        // The popups stand at the end of a case that has them. The text is cut where they start,
        // the front goes inside the browser and the popups behind its closing tag.
        if (const std::size_t popups = entries.find(kPopups); popups != std::string::npos)
        {
            inside = entries.substr(0, popups);
            outside = kPopups;
        }
        const std::string error = BuildError(R"(<mini_file_browser title="mb" x="0" y="0" w="200" h="20">)" + inside +
                                             "</mini_file_browser>" + outside);
        EXPECT_NE(error.find(message), std::string::npos) << entries << "\n  gave: " << error;
        // The missing attribute is compared by its text alone; the other errors must also name the
        // browser's source as the place they come from.
        if (message.rfind("Attribute (", 0) != 0)
            ExpectLocatedText(error, message, "jucecorvanelib/src/widgets/MiniFileBrowser");
    }
    // A missing folder that may be created is made when the menu opens.
    auto& browser = Make("", Folder("later", R"(create-if-doesnt-exist="1")"));
    MenuTexts(browser);
    EXPECT_TRUE(std::filesystem::is_directory(mTree.Path("later")));
}

} // namespace
