#pragma once

// The tutorial editor's toolbar: its menu (new, duplicate, load, delete, export, run, the outside
// parser), "Save", "Migration" (zone elements of every tutorial rewritten with their parents and
// offsets), the title and delete prompts that stand in for the toolbar meanwhile, and the parse
// dialog. A file-system error or CException of a controller call made from here is logged and
// shown (in the title label, or in the parse dialog's description) and leaves the state as it
// was: no error leaves a callback of the editor's window. Message thread only.

#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorController.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorLook.h"
#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

class ContentWindow;

class TutoEditorToolbar : public juce::Component, public juce::Button::Listener
{
public:
    /// The menu's item ids; a loaded tutorial's id is kLoadFirst plus its catalogue position.
    enum MenuId : int
    {
        kMenuDismissed = 0,
        kMenuNew = 1,
        kMenuDuplicate = 2,
        kMenuDelete = 3,
        kMenuExport = 4,
        kMenuExportAll = 5,
        kMenuRun = 6,
        kMenuParse = 7,
        kLoadFirst = 8
    };
    /// What ShowPrompt shows.
    enum Prompt : int
    {
        kPromptNone = 0,
        kPromptTitle = 1,
        kPromptDelete = 2
    };
    static constexpr const char* kWrongNameText = "Wrong character in tutorial name !";
    /// The parser's folder below the machine's program data and its program (no extension).
    static constexpr const char* kParserFolder = "Corvane/parse_tuto";
    static constexpr const char* kParserProgram = "parse_tuto";

    TutoEditorToolbar(TutoEditorController* controller, ContentWindow& owner);
    ~TutoEditorToolbar() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void ShowPrompt(int mode);
    /// The parse dialog's "Parse": true (the dialog closes) once the parser wrote tutorials.
    bool RunParser(CorvaneDialog& dialog);

    /// The menu's choice (the menu's callback).
    void MenuItemChosen(int id, const std::vector<std::string>& names);
    /// The arguments the parser is started with, one value each.
    static juce::StringArray ParserArguments(const std::string& program, const std::string& id,
                                             const std::string& output, const std::string& token);

    // ---- what the tests reach ----
    juce::TextButton& GetMenuButton() noexcept { return mMenu; }
    juce::TextButton& GetMigrationButton() noexcept { return mMigration; }
    juce::Label& GetTitleLabel() noexcept { return mTitle; }
    juce::TextButton& GetSaveButton() noexcept { return mSave; }
    juce::Label& GetTitlePromptLabel() noexcept { return mTitlePrompt; }
    juce::TextEditor& GetNameEditor() noexcept { return mName; }
    juce::TextButton& GetTitlePromptSaveButton() noexcept { return mTitlePromptSave; }
    juce::TextButton& GetCancelButton() noexcept { return mCancel; }
    juce::Label& GetNameExistsLabel() noexcept { return mNameExists; }
    juce::TextButton& GetYesButton() noexcept { return mYes; }
    juce::TextButton& GetNoButton() noexcept { return mNo; }
    juce::Label& GetDeletePromptLabel() noexcept { return mDeletePrompt; }
    CorvaneDialog* GetParseDialog() const noexcept { return mParseDialog.get(); }
    bool IsDuplicating() const noexcept { return mDuplicate; }

private:
    void ButtonClickedUnguarded(juce::Button* button);
    /// The open tutorial's name, shown in the title label.
    void ShowTitle(const std::string& name);
    /// Whether the controller has the catalogue's tutorial of that name open.
    bool IsOpenInController(const std::string& name) const;
    void OpenMenu();
    void SaveTitlePrompt();
    void Export(bool all);
    void RunTutorial();
    void Migrate();
    void OpenParseDialog();
    /// Runs a controller call; whatever it throws is logged and its text given to `show`;
    /// false then.
    bool Guard(const char* operation, const std::function<void()>& call,
               const std::function<void(const std::string&)>& show);
    /// Guard that shows the error in the title label.
    bool Guard(const char* operation, const std::function<void()>& call);

    TELookAndFeel mLook;
    TutoEditorController* mController;
    ContentWindow& mOwner;
    juce::TextButton mMenu{"Menu"};
    juce::TextButton mMigration{"Migration"};
    juce::Label mTitle;
    juce::TextButton mSave{"Save"};
    juce::Label mTitlePrompt;
    juce::TextEditor mName;
    juce::TextButton mTitlePromptSave{"Save"};
    juce::TextButton mCancel{"Cancel"};
    juce::Label mNameExists;
    juce::TextButton mYes{"Yes"};
    juce::TextButton mNo{"No"};
    juce::Label mDeletePrompt;
    std::unique_ptr<CorvaneDialog> mParseDialog;
    juce::Colour mBackground = juce::Colour::fromString("FF27272d");
    bool mDuplicate = false;
    std::string mShownName;
};

} // namespace Corvane::JuceCorvaneLib::TutoEditor
