/*
 * Turns button clicks and menu choices into calls on the tutorial controller and its player, and
 * shows the outcome as text. The calls run inside Guard, which turns an exception into a log
 * entry, a message and a false result. ShowPrompt swaps the normal toolbar for the title or delete
 * prompt, which share its area. Two fields link separate events: mDuplicate carries the menu's
 * choice to the title prompt's save, and mShownName keeps the tutorial's name while the title
 * label shows a message. Migration and the outside parser change tutorial files, so their checks
 * come before the writing.
 */
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorToolbar.h"

#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorWindow.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoStepEditor.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoZoneText.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <filesystem>

#include <unistd.h>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

namespace fs = std::filesystem;

namespace
{
constexpr const char* kParseDescription =
    "WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence deleting zones and linked "
    "presets. A backup will be created in the tutorial root folder.";
// Closes one step's element in a tutorial file; Migrate searches for it to get from one step's
// text to the next.
constexpr const char* kScreenEnd = "</screen>";

/// A plain identifier: ASCII letters, digits, hyphens and underscores, at least one.
bool IsTutorialId(const std::string& id)
{
    // The empty test is needed because all_of is true for an empty string. The ranges are spelled
    // out so that the result doesn't depend on the locale, as isalnum would.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

/// The regular files directly inside `folder`.
int CountRegularFiles(const fs::path& folder)
{
    // The error code keeps the walk from throwing. A folder that can't be opened counts 0, which
    // RunParser reports as no output.
    std::error_code error;
    int count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            ++count;
    return count;
}
} // namespace

TutoEditorToolbar::TutoEditorToolbar(TutoEditorController* controller, ContentWindow& owner)
    : mController(controller), mOwner(owner)
{
    mMenu.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008B));
    mMigration.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008B8B));
    mSave.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    // The buttons only point to mLook, so the destructor takes it away from the same three.
    for (juce::TextButton* button : {&mMenu, &mMigration, &mSave})
        button->setLookAndFeel(&mLook);
    mTitle.setJustificationType(juce::Justification::centred);
    mTitlePrompt.setText("Define the tutorial title:", juce::dontSendNotification);
    mNameExists.setText("Name already exists, save under another name.", juce::dontSendNotification);
    mDeletePrompt.setText("Delete the current tutorial ?", juce::dontSendNotification);
    addAndMakeVisible(mMenu);
    addChildComponent(mMigration);
    // Without a controller the button stays hidden, and buttonClicked ignores the others.
    mMigration.setVisible(mController != nullptr && mController->IsMigrationShown());
    addAndMakeVisible(mTitle);
    // addChildComponent adds these without showing them. Save too starts hidden, until a tutorial
    // is loaded or ShowPrompt goes back to the normal toolbar.
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             &mSave, &mTitlePrompt, &mName, &mTitlePromptSave, &mCancel, &mNameExists, &mYes, &mNo, &mDeletePrompt})
        addChildComponent(hidden);
    for (juce::TextButton* button : {&mMenu, &mMigration, &mSave, &mTitlePromptSave, &mCancel, &mYes, &mNo})
        button->addListener(this);
}

TutoEditorToolbar::~TutoEditorToolbar()
{
    // The dialog's Parse callback holds this toolbar, so the dialog goes first, while the toolbar
    // is still whole.
    mParseDialog.reset();
    for (juce::TextButton* button : {&mMenu, &mMigration, &mSave})
        button->setLookAndFeel(nullptr);
}

void TutoEditorToolbar::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
    g.setColour(juce::Colours::white);
}

void TutoEditorToolbar::resized()
{
    // The toolbar is cut into fifths: at a width of 1000, c is 200, so the title spans 200 to 800
    // and Save 800 to 1000. The prompts may lie over these places because ShowPrompt hides the
    // normal parts while a prompt is up.
    const int w = getWidth(), h = getHeight(), c = w / 5;
    mMenu.setBounds(0, 0, c, h);
    mMigration.setBounds(c + 5, 0, c, h);
    mTitle.setBounds(c, 0, w - 2 * c, h);
    mSave.setBounds(w - c, 0, c, h);
    mTitlePrompt.setBounds(10, 0, 200, h);
    mName.setBounds(200, 0, 200, h);
    mTitlePromptSave.setBounds(400, 0, c, h);
    mCancel.setBounds(c + 400, 0, c, h);
    mNameExists.setBounds(10, 0, 200, h);
    mDeletePrompt.setBounds(10, 0, 200, h);
    mYes.setBounds(200, 0, c, h);
    mNo.setBounds(c + 200, 0, c, h);
}

// Sets visibility from the mode alone, so it can be called from whichever mode is showing. It
// doesn't touch mMigration or mNameExists: callers that open or close a prompt must see to those
// themselves.
void TutoEditorToolbar::ShowPrompt(int mode)
{
    const bool normal = mode == kPromptNone, title = mode == kPromptTitle, remove = mode == kPromptDelete;
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mMenu, &mTitle, &mSave})
        part->setVisible(normal);
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mTitlePrompt, &mName, &mTitlePromptSave, &mCancel})
        part->setVisible(title);
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mYes, &mNo, &mDeletePrompt})
        part->setVisible(remove);
    // The window's step editor, viewport and list go away during a prompt, so the open tutorial
    // can't be edited or switched until the prompt is answered.
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mOwner.GetStepEditor(), &mOwner.GetViewport(),
                                                                         &mOwner.GetList()})
        part->setVisible(normal);
}

// Guard undoes nothing itself; a false result tells the caller to skip what depends on the call.
// Guards may be nested: the inner one reports under its own operation name and returns normally,
// so the outer one sees no error and doesn't report it twice.
bool TutoEditorToolbar::Guard(const char* operation, const std::function<void()>& call,
                              const std::function<void(const std::string&)>& show)
{
    std::string reason;
    try
    {
        call();
        return true;
    }
    catch (const fs::filesystem_error& error)
    {
        reason = error.what();
    }
    catch (const CException& error)
    {
        reason = error.what();
    }
    catch (const std::exception& error)
    {
        reason = error.what();
    }
    catch (...)
    {
        reason = "unknown error";
    }
    CLog::GetInstance().Log("TutoEditor", CLog::kError, "[", operation, "] ", reason);
    // Runs after the catch blocks, outside the try: an exception from `show` itself goes on to the
    // caller.
    show(reason);
    return false;
}

bool TutoEditorToolbar::Guard(const char* operation, const std::function<void()>& call)
{
    return Guard(operation, call,
                 [this](const std::string& reason) { mTitle.setText(reason, juce::dontSendNotification); });
}

void TutoEditorToolbar::buttonClicked(juce::Button* button)
{
    if (mController == nullptr)
        return;
    // Nothing a controller call throws goes back into JUCE: the author sees it in the title.
    Guard("ButtonClicked", [this, button] { ButtonClickedUnguarded(button); });
}

void TutoEditorToolbar::ShowTitle(const std::string& name)
{
    // Kept apart from the label, whose text is replaced by error messages; later messages and a
    // successful save take the name from here.
    mShownName = name;
    mTitle.setText(name, juce::dontSendNotification);
}

void TutoEditorToolbar::ButtonClickedUnguarded(juce::Button* button)
{
    if (button == &mMenu)
        OpenMenu();
    else if (button == &mSave)
        Guard("Save", [this] {
            // A refused save returns false and a failing one throws, and each gets its own text.
            // Success writes the name back, which clears an earlier message from the title.
            if (!mController->SaveTutorial())
                mTitle.setText("The tutorial " + mShownName + " could not be saved", juce::dontSendNotification);
            else
                mTitle.setText(mShownName, juce::dontSendNotification);
        });
    else if (button == &mTitlePromptSave)
        SaveTitlePrompt();
    else if (button == &mCancel)
    {
        mDuplicate = false;
        ShowPrompt(kPromptNone);
        // ShowPrompt leaves this label alone, so it must be hidden here or it would stay on top of
        // the menu button.
        mNameExists.setVisible(false);
    }
    else if (button == &mYes)
    {
        bool deleted = false;
        // If the call threw, Guard has already put the reason in the title, so the title is
        // changed only when the call returned. The name is cleared only after a real deletion.
        if (Guard("Delete", [this, &deleted] { deleted = mController->DeleteTutorial(); }))
        {
            if (deleted)
                ShowTitle({});
            else
                mTitle.setText("The tutorial " + mShownName + " could not be deleted", juce::dontSendNotification);
        }
        // The prompt closes whatever the outcome, which brings back the title label holding the
        // result.
        ShowPrompt(kPromptNone);
    }
    else if (button == &mNo)
        ShowPrompt(kPromptNone);
    else if (button == &mMigration)
        Migrate();
}

void TutoEditorToolbar::OpenMenu()
{
    // Without a player the list is empty and the Load submenu has no entries.
    const std::vector<std::string> names =
        mController->GetAction() != nullptr ? mController->GetAction()->GetTutoNames() : std::vector<std::string>{};
    juce::PopupMenu load;
    // Ids start at kLoadFirst to stay clear of the fixed entries: the third name, at position 2,
    // gets id 10. A new fixed entry must keep its id below kLoadFirst.
    for (std::size_t position = 0; position < names.size(); ++position)
        load.addItem(kLoadFirst + static_cast<int>(position), names[position]);
    juce::PopupMenu menu;
    menu.addItem(kMenuNew, "New");
    menu.addItem(kMenuDuplicate, "Duplicate");
    menu.addSubMenu("Load", load);
    menu.addSeparator();
    menu.addItem(kMenuParse, "Parse Google Docs");
    menu.addSeparator();
    menu.addItem(kMenuDelete, "Delete");
    menu.addItem(kMenuExport, "Export");
    menu.addItem(kMenuExportAll, "Export All");
    menu.addSeparator();
    menu.addItem(kMenuRun, "Run Tuto");
    // The callback owns a copy of the names, so a chosen id is looked up in the list this menu was
    // built from, even if the catalogue has changed since.
    MenuRunner::Show(menu, *this,
                     [this, names](int id) { Guard("Menu", [this, id, &names] { MenuItemChosen(id, names); }); },
                     juce::PopupMenu::Options().withTargetComponent(&mMenu).withMinimumWidth(mMenu.getWidth()));
}

void TutoEditorToolbar::MenuItemChosen(int id, const std::vector<std::string>& names)
{
    if (mController == nullptr)
        return;
    switch (id)
    {
    case kMenuDismissed: return;
    case kMenuNew:
    case kMenuDuplicate:
        // Migration isn't among the parts ShowPrompt hides, and it would overlap the prompt: at a
        // width of 1000 it starts at 205, inside the name field's 200 to 400.
        mMigration.setVisible(false);
        ShowPrompt(kPromptTitle);
        // Set on each choice, so New clears what an earlier Duplicate left; SaveTitlePrompt passes
        // it to the controller.
        mDuplicate = id == kMenuDuplicate;
        return;
    case kMenuDelete: ShowPrompt(kPromptDelete); return;
    case kMenuExport:
    case kMenuExportAll: Export(id == kMenuExportAll); return;
    case kMenuRun: RunTutorial(); return;
    case kMenuParse: OpenParseDialog(); return;
    default: break;
    }
    // Reverses OpenMenu's numbering: id 10 gives position 2. An id below kLoadFirst that matched
    // no case gives a negative position, and both ends are checked before the names are indexed.
    const int position = id - kLoadFirst;
    if (position < 0 || static_cast<std::size_t>(position) >= names.size())
    {
        CLog::GetInstance().Log("TutoEditor", CLog::kError, "[ButtonClicked] id ", id, " not found");
        return;
    }
    const std::string& name = names[static_cast<std::size_t>(position)];
    if (!Guard("Load", [this, &name] { mController->LoadTutoFromName(name); }))
        return;
    // A chosen file that does not parse leaves the open tutorial open, and the title its name.
    if (IsOpenInController(name))
        ShowTitle(name);
    mSave.setVisible(true);
    mMigration.setVisible(false);
}

// Requires a controller, which the callers have checked. The index is tested against the player's
// catalogue before use, and the entry must match in both name and path, so a same-named entry for
// another file doesn't count as open.
bool TutoEditorToolbar::IsOpenInController(const std::string& name) const
{
    const TutorialAction* player = mController->GetAction();
    const int index = mController->GetCatalogueIndex();
    if (player == nullptr || index < 0 || static_cast<std::size_t>(index) >= player->GetCatalogue().size())
        return false;
    const TutoInfo& entry = player->GetCatalogue()[static_cast<std::size_t>(index)];
    return entry.mName == name && entry.mPath == mController->GetCurrentPath();
}

void TutoEditorToolbar::SaveTitlePrompt()
{
    const juce::String name = mName.getText();
    // A rejected name is replaced in the field by the message and the prompt stays open. The false
    // argument keeps the editor from announcing the change as typing.
    if (!HasOnlyAllowedNameCharacters(name))
    {
        mName.setText(kWrongNameText, false);
        return;
    }
    const std::string text = name.toStdString();
    bool created = false;
    if (!Guard("CreateTutorial", [this, &text, &created] { created = mController->CreateTutorial(text, mDuplicate); }))
        return;
    // A false result doesn't say why. The file check picks the message: for the name "intro", an
    // existing intro.xml in the tutorials folder means the name is taken. A check that itself
    // fails counts as not found.
    if (!created)
    {
        std::error_code error;
        if (fs::exists(fs::path(mController->GetTutorialsFolderPath()) / (text + ".xml"), error))
            mNameExists.setVisible(true);
        else
            mTitle.setText("The tutorial " + text + " could not be created", juce::dontSendNotification);
        return;
    }
    // Reached only once the tutorial exists: the new name is set before the normal toolbar comes
    // back, and the duplicate choice is used up.
    ShowTitle(text);
    mDuplicate = false;
    ShowPrompt(kPromptNone);
    mNameExists.setVisible(false);
}

void TutoEditorToolbar::Export(bool all)
{
    FileChooserRunner::Request request;
    request.mTitle = all ? "Export all tutorials into: " : "Export current tutorial into: ";
    request.mStart = juce::File::getCurrentWorkingDirectory();
    request.mPatterns = "*";
    request.mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    juce::Array<juce::File> chosen;
    // The toolbar may be destroyed while the chooser is open. The pointer is tested after Run
    // returns and before a member is used; a cancelled or empty choice ends here too.
    const juce::Component::SafePointer<TutoEditorToolbar> alive(this);
    if (!FileChooserRunner::Run(request, chosen) || alive == nullptr || chosen.isEmpty())
        return;
    const std::string destination = chosen.getFirst().getFullPathName().toStdString();
    Guard(all ? "ExportAll" : "Export", [this, &destination, all] {
        if (!mController->ExportTutorials(destination, all))
            mTitle.setText("Nothing exported into " + destination, juce::dontSendNotification);
    });
}

void TutoEditorToolbar::RunTutorial()
{
    TutorialAction* player = mController->GetAction();
    if (!mController->IsLoaded() || player == nullptr)
        return;
    Guard("RunTuto", [this, player] {
        // Saving comes before the reload so that the player can pick up the edits, and the running
        // tutorial is closed before the new one is loaded.
        mController->SaveTutorial();
        player->ReloadTutos(mController->GetShared());
        player->CloseTuto();
        // Read after the reload and checked against the reloaded catalogue, so an index that no
        // longer fits starts nothing.
        const int index = mController->GetCatalogueIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < player->GetCatalogue().size())
            player->LoadTuto(index);
    });
}

// Goes through the player's tutorials, loading each in both player and controller, patching its
// text in memory step by step and writing the file once at the end.
void TutoEditorToolbar::Migrate()
{
    TutorialAction* player = mController->GetAction();
    if (player == nullptr)
        return;
    CLog& log = CLog::GetInstance();
    for (const std::string& name : player->GetTutoNames())
    {
        log.Log("gui", CLog::kInfo, "Migration", "Start migrating tuto: ", name);
        // Each tutorial has its own Guard, so an exception in one is reported and the loop goes on
        // to the next.
        const bool migrated = Guard("Migration", [&] {
            const int id = player->GetTutoIdFromName(name);
            player->LoadTuto(id);
            mController->LoadTutoFromName(name);
            // A file that does not parse leaves the tutorial open before it: that one is not
            // taken for it.
            const bool opened = IsOpenInController(name);
            const bool known = id >= 0 && static_cast<std::size_t>(id) < player->GetCatalogue().size();
            // Chooses the path for the warning as well as for reading: if this tutorial didn't
            // open, the controller's path belongs to another one, so the catalogue's is named when
            // the id is valid.
            const std::string path = opened || !known ? mController->GetCurrentPath()
                                                      : player->GetCatalogue()[static_cast<std::size_t>(id)].mPath;
            // A tutorial that didn't open and a file that reads as empty both end as empty text,
            // and so take the same way out below.
            std::string text = opened ? ReadFileToString(path) : std::string();
            if (text.empty())
            {
                log.Log("gui", CLog::kWarning, "Migration", "Can not read tuto file: ", path);
                return;
            }
            // Zones are attached to their parents before they are written into the text, so the
            // patch uses the updated zones. A missing current step is passed over.
            const auto patchCurrent = [&](std::size_t start) {
                mController->AttachZonesToParents();
                if (const StepController* step = mController->GetCurrentStep())
                    PatchZoneElements(text, start, step->mZones);
            };
            patchCurrent(0);
            // A step whose element has no end tag leaves no place to patch the next one from: the
            // file is not patched further and stays as it is.
            bool complete = true;
            // Where the search for the next end tag starts. Tags are searched for in the text as
            // patched so far rather than located beforehand, since patching may change its length.
            std::size_t position = 0;
            const auto steps = static_cast<std::int32_t>(mController->GetSteps().size());
            for (std::int32_t index = 1; index < steps; ++index)
            {
                // Player and editor move together, so both are on step `index` when its zones are
                // attached and patched.
                player->ChangeStep(true);
                mController->SelectStep(index);
                const std::size_t end = text.find(kScreenEnd, position);
                if (end == std::string::npos)
                {
                    log.Log("gui", CLog::kWarning, "Migration", "A step has no ", kScreenEnd,
                            " end tag, the file is left as it is: ", path);
                    complete = false;
                    break;
                }
                // Moves past the tag just found, or the next search would find it again. With the
                // first tag at 120, its 9 characters put position at 129, where step 1 is patched
                // from; the next search then finds the end of step 1.
                position = end + std::char_traits<char>::length(kScreenEnd);
                patchCurrent(position);
            }
            player->CloseTuto();
            // Nothing reaches the disk before this point, so leaving the loop early or throwing in
            // it keeps the old file.
            if (complete && !WriteFileAtomically(path, text))
                log.Log("gui", CLog::kWarning, "Migration", "Can not write tuto file: ", path);
        });
        // An exception skips the CloseTuto inside the call, so the player is closed here before
        // the next tutorial is loaded.
        if (!migrated)
            player->CloseTuto();
    }
    log.Log("gui", CLog::kInfo, "Migration", "End migration of all tuto");
    mMigration.setVisible(false);
}

void TutoEditorToolbar::OpenParseDialog()
{
    // Destroys an earlier dialog first; with the assignment alone, the new one would be built
    // while the old one still existed.
    mParseDialog.reset();
    mParseDialog = std::make_unique<CorvaneDialog>("TEST", 500, 150, this, true);
    mParseDialog->SetWindowTitle("Parse Tutorials from Google Docs");
    mParseDialog->SetDescription(kParseDescription, -1);
    // This callback accepts any text: the id is checked in RunParser, which reads it back under
    // the same "tuto_id" key.
    mParseDialog->AddTextEditor("tuto_id", "Tuto ID", "Tuto ID", 75, 150, [](CorvaneDialog&) { return true; });
    mParseDialog->AddButton("Parse", [this](CorvaneDialog& dialog) { return RunParser(dialog); });
    mParseDialog->ShowModal();
}

juce::StringArray TutoEditorToolbar::ParserArguments(const std::string& program, const std::string& id,
                                                     const std::string& output, const std::string& token)
{
    juce::StringArray arguments;
    // Each value is its own argument, so a path with spaces reaches the parser whole, without
    // quoting. The program comes first, as ChildProcess expects.
    for (const std::string& argument : {program, std::string("-id"), id, std::string("-o"), output,
                                        std::string("-token"), token})
        arguments.add(Utf8ToJuce(argument));
    return arguments;
}

// The checks run in order, from the id to the backup, before the parser may touch the tutorials.
// Each failure explains itself in the description and returns false, which leaves the dialog open
// for another try.
bool TutoEditorToolbar::RunParser(CorvaneDialog& dialog)
{
    const auto describe = [&dialog](const std::string& text) { dialog.SetDescription(text, -1); };
    dialog.CollectValues();
    const std::string id = dialog.GetAttributeValue("tuto_id");
    if (!IsTutorialId(id))
    {
        describe("Error parsing the tutorial (internal).");
        return false;
    }
    const fs::path parserFolder = fs::path(Resources::GetInstance().GetProgramDataFolder()) / kParserFolder;
    const fs::path output = GetTutorialsFolder();
    const fs::path token = parserFolder / "token.json";
    // The checks below use this instead of exceptions, so a path that can't be examined is treated
    // as missing.
    std::error_code error;
    if (!fs::is_directory(parserFolder, error))
    {
        describe("The parser hasn't been found in : " + parserFolder.string());
        return false;
    }
    // A folder without the program would otherwise read as a success: the child forks before the
    // program is looked up, and the old tutorials still count as output.
    const std::string program = (parserFolder / kParserProgram).string();
    // The file type is tested as well because access also grants X_OK for a directory that may be
    // entered.
    if (!fs::is_regular_file(program, error) || ::access(program.c_str(), X_OK) != 0)
    {
        describe("The parser could not be started: " + program);
        return false;
    }
    // The parser replaces the tutorials: it runs only once they are backed up.
    bool backedUp = false;
    // A backup that throws and one that returns false are told apart: the first shows its reason
    // through Guard, the second gets the fixed text below. Either one stops the run.
    if (!Guard("BackupTutorials", [this, &backedUp] { backedUp = mController->BackupTutorials(); },
               [&describe](const std::string& reason) { describe("Backup failed: " + reason); }))
        return false;
    if (!backedUp)
    {
        describe("Backup failed: the tutorials folder may not be written");
        return false;
    }
    juce::ChildProcess parser;
    // The 0 asks for neither of the parser's output streams, so no unread pipe can fill up and
    // block it during the wait.
    if (!parser.start(ParserArguments(program, id, output.string(), token.string()), 0))
    {
        describe("The parser could not be started: " + program);
        return false;
    }
    // A negative timeout waits without limit, so the files are counted only after the parser has
    // ended.
    parser.waitForProcessToFinish(-1);
    if (CountRegularFiles(output) == 0)
    {
        describe("Error parsing the tutorial, no file were generated. Check the Tuto ID.");
        return false;
    }
    describe("Tutorials successfully parsed");
    // The parser's work is done by now, so an error here replaces the success text but doesn't
    // change the result: the dialog still closes. The reload lets the player see the new files.
    Guard("SaveTutorial", [this] {
        mController->SaveTutorial();
        if (TutorialAction* player = mController->GetAction())
            player->ReloadTutos(mController->GetShared());
    }, describe);
    return true;
}

} // namespace Corvane::JuceCorvaneLib::TutoEditor
