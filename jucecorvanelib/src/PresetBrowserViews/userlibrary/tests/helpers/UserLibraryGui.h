#pragma once

// The fixture of the user library's view tests: the browser page over a real library with its
// playlist controller (two playlists, "Live" and "Studio", of three songs each), the built-in tag
// files, the liked entry, the tags list, the playlists menu and the new-playlist button, with
// injected menu and file-chooser answers.

#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistsMenu.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/TagsListComponent.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// A component that drags presets, as the result list and the playlist view do.
class FakePresetSource : public juce::Component, public IPresetDragSource
{
public:
    std::string GetDraggedPresetPath() const override { return paths.empty() ? std::string() : paths.front(); }
    std::vector<PresetAndPath> ReadDraggedPresets() const override
    {
        std::vector<PresetAndPath> out;
        for (const std::string& path : paths)
            out.emplace_back(PresetData{}, path);
        return out;
    }
    std::size_t GetDraggedPresetCount() const override { return paths.size(); }

    std::vector<std::string> paths;
};

class UserLibraryGui : public BrowserPageGui
{
protected:
    static constexpr const char* kListStyle =
        " item-h=\"20\" text-color=\"FFE0E0E0\" item-active-color=\"FF4060A0\" text-color-active=\"FFFFFFFF\""
        " text-color-hover=\"FFFFFF00\"";

    /// `makePlaylists`: the library's playlist controller, the real one unless a case stands in.
    explicit UserLibraryGui(PresetLibraryController::PlaylistControllerFactory makePlaylists = MakePlaylistController)
        : BrowserPageGui(std::move(makePlaylists))
    {
        playlists = library->GetPlaylistController();
        for (const char* name : {"Live", "Studio"})
        {
            std::string playlist = name;
            std::string error;
            EXPECT_TRUE(playlists->CreatePlaylist(playlist, error, false, {})) << error;
            for (const char* song : {"Intro", "Middle", "End"})
            {
                std::string songName = song;
                EXPECT_TRUE(playlists->AddSong(playlist, songName, error, false)) << error;
            }
        }
        playlists->AddPresets({paths[0], paths[1]}, "Live", -1);
        mPreviousChooser = FileChooserRunner::SetChooser(
            [this](const FileChooserRunner::Request& request, juce::Array<juce::File>& results) {
                requests.push_back(request);
                if (chosenFile.empty())
                    return false;
                results.add(juce::File(chosenFile));
                return true;
            });
    }
    ~UserLibraryGui() override { FileChooserRunner::SetChooser(mPreviousChooser); }

    /// "Live" becomes Intro, Middle, End (Alpha, Beta), Encore (Gamma), and the current playlist;
    /// entries 0 Intro, 1 Middle, 2 End, 3 Alpha, 4 Beta, 5 Encore, 6 Gamma.
    void OpenLiveWithEncore()
    {
        std::string song = "Encore";
        std::string error;
        ASSERT_TRUE(playlists->AddSong("Live", song, error, false)) << error;
        playlists->AddPresets({paths[2]}, "Live", -1);
        ASSERT_TRUE(playlists->SetCurrentPlaylist("Live"));
    }

    /// The browser page with the user library's views; the builder's error, empty when it built.
    std::string BuildLibrary(const std::string& menuAttributes = "")
    {
        return BuildPage("", "<button title=\"Liked Sounds Button\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
                             "<tagslistcomponent title=\"Tags List\" x=\"0\" y=\"20\" w=\"100\" h=\"20\" tag-icon-x=\"4\""
                             " switch-color=\"FF00FF00\"" + std::string(kListStyle) + "/>"
                             "<playlistsmenu title=\"Playlists Menu\" x=\"100\" y=\"20\" w=\"100\" h=\"20\"" +
                                 kListStyle + " " + menuAttributes + "/>"
                             "<newplaylistbutton title=\"New Playlist\" x=\"200\" y=\"0\" w=\"60\" h=\"20\"/>");
    }

    TagsListComponent& Tags() { return Find<TagsListComponent>("Tags List"); }
    PlaylistsMenu& Menu() { return Find<PlaylistsMenu>("Playlists Menu"); }
    NewPlaylistButton& NewButton() { return Find<NewPlaylistButton>("New Playlist"); }
    TextInputPopup& TextPopup() { return Find<TextInputPopup>("TextInputPopup"); }

    /// The text of a label of the GUI.
    std::string TextOf(const std::string& name) { return Find<DeclarativeUI::SmartComponent>(name).GetText(); }
    /// Runs `open`, which must show the name prompt `title`, and checks the prompt: its title glyph,
    /// names of at most 32 characters, and a Cancel that closes without running the callback an
    /// earlier user of the popup left.
    void ExpectPlainNamePrompt(const std::function<void()>& open, const std::string& title, char32_t glyph)
    {
        SCOPED_TRACE(title);
        bool cancelled = false;
        TextPopup().SetCancelCallback([&cancelled] { cancelled = true; });
        open();
        ASSERT_TRUE(TextPopup().isVisible());
        EXPECT_EQ(TextOf("TextInputPopup Title"), title);
        EXPECT_EQ(TextPopup().GetTitleIconComponent()->GetText(), Glyphs::GlyphText(glyph));
        juce::TextEditor& editor = TextPopup().GetTextEntry()->GetEditor();
        editor.setText("");
        editor.insertTextAtCaret(juce::String::repeatedString("a", 40));
        EXPECT_EQ(editor.getText().length(), 32);
        TextPopup().OnButtonClicked(&Find<DeclarativeUI::SmartComponent>("TextInputPopup Buttons 2")); // "Cancel"
        EXPECT_FALSE(TextPopup().isVisible());
        EXPECT_FALSE(cancelled);
    }
    /// Types `text` into the text-input popup and presses its "Ok".
    void Confirm(const std::string& text)
    {
        TextPopup().GetTextEntry()->SetTextBoxText(text);
        TextPopup().OnButtonClicked(&Find<DeclarativeUI::SmartComponent>("TextInputPopup Buttons 1"));
    }
    static void Pump(int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    /// The names of the songs of a playlist.
    std::vector<std::string> Songs(const std::string& playlist)
    {
        std::vector<PlaylistSong> songs;
        playlists->LoadSongs(playlist, songs);
        std::vector<std::string> names;
        for (const PlaylistSong& song : songs)
            names.push_back(song.name + ":" + std::to_string(song.presets.size()));
        return names;
    }
    std::vector<std::string> PlaylistNames() const
    {
        std::vector<std::string> names;
        for (const PlaylistInfo& playlist : playlists->playlists)
            names.push_back(playlist.name);
        return names;
    }
    /// The tag's file.
    nlohmann::json TagJson(const std::string& tag)
    {
        std::ifstream in(TagFile::GetTagFolder(root) / (tag + ".json"));
        return nlohmann::json::parse(in);
    }

    static juce::DragAndDropTarget::SourceDetails Drag(juce::Component& source, juce::Point<int> at,
                                                       const char* description = PlaylistsMenu::kResultDragDescription)
    {
        return {juce::var(description), &source, at};
    }

    IPlaylistController* playlists = nullptr;
    std::vector<FileChooserRunner::Request> requests;
    std::string chosenFile;

private:
    FileChooserRunner::Chooser mPreviousChooser;
};

} // namespace Corvane::JuceCorvaneLib::test
