#pragma once

// The fixture of the browser page's tests: a preset library over a temporary tree (banks "Bank A"
// and "Bank B" of this product, the tag files built in), handed to the builder through the preset
// manager, and a GUI with the browser panel, its filter lists, the result header and list in a
// zoomable view, and the shared message and text-input popups.

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserPanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

inline const char* kResultStyle =
    " title-color=\"FFFFFFFF\" header-color=\"FF909090\" bar-color=\"FF00FF00\" font=\"DejaVu Sans\""
    " fontsize-title=\"14\" fontsize=\"12\" scrollbar-width=\"6\" row-height=\"20\" bg-hover-color=\"FF203040\""
    " bg-active-color=\"FF4060A0\" text-hover-color=\"FFFFFF00\" text-active-color=\"FF00FFFF\""
    " text-color-grey=\"FF808080\" bg-color=\"FF101010\" text-color=\"FFE0E0E0\"";

/// The shared popups: "MessagePopup" and "TextInputPopup", each with its title, message and two buttons.
inline std::string SharedPopupsXml()
{
    const auto popup = [](const std::string& tag, const std::string& name, const std::string& extra) {
        return "<" + tag + " title=\"" + name + "\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" auto-resize=\"0\">" +
               "<label title=\"" + name + " Title\" x=\"40\" y=\"0\" w=\"200\" h=\"30\"/>" +
               "<label title=\"" + name + " Title Icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>" +
               "<label title=\"" + name + " Message\" x=\"0\" y=\"40\" w=\"300\" h=\"40\" text-multiline=\"1\"/>" + extra +
               "<ibutton title=\"" + name + " Buttons 1\" x=\"0\" y=\"160\" w=\"80\" h=\"30\" monostable=\"1\"/>" +
               "<ibutton title=\"" + name + " Buttons 2\" x=\"100\" y=\"160\" w=\"80\" h=\"30\" monostable=\"1\"/>" +
               "</" + tag + ">";
    };
    return popup("message-popup", "MessagePopup", "") +
           popup("text-input-popup", "TextInputPopup",
                 "<textbox title=\"TextInputPopup Text Entry\" editable=\"1\" x=\"0\" y=\"90\" w=\"300\" h=\"28\"/>");
}

/// A browser combo box of `kind` items with its text box and button.
inline std::string Combobox(const std::string& name, const std::string& kind)
{
    return "<browsercombobox title=\"" + name + "\" item-type=\"" + kind +
           "\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"><textbox title=\"" + name +
           " text\" editable=\"1\" x=\"0\" y=\"0\" w=\"180\" h=\"20\"/><ibutton title=\"" + name +
           " button\" x=\"180\" y=\"0\" w=\"20\" h=\"20\"/></browsercombobox>";
}

/// The information viewer "Viewer" with every child; `skip` leaves out the child of that name.
inline std::string InfoViewerXml(const std::string& skip = "", const std::string& attributes = "")
{
    std::string xml = "<preset-viewer title=\"Viewer\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" " + attributes + ">";
    for (const char* box : {"Preset Name Editor", "Preset Sound Designer Editor", "Preset Artist Editor",
                            "Preset Comments Editor"})
        if (skip != box)
            xml += std::string("<textbox title=\"") + box + "\" editable=\"1\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>";
    for (const auto& [name, kind] : {std::pair{"Preset Type Selector", "Types"}, std::pair{"Preset Pack Selector", "Packs"}})
        if (skip != name)
            xml += Combobox(name, kind);
    for (const char* list : {"preset_viewer_characteristics", "Characteristics Set Styles", "Characteristics Set Genres",
                             "Characteristics Set Characteristics"})
        if (skip != list)
            xml += std::string("<smartfilledcomponent title=\"") + list +
                   "\" x=\"0\" y=\"100\" w=\"400\" h=\"20\" item-h=\"20\"/>";
    return xml + "</preset-viewer>";
}

/// The save popup "PresetSavePopup" with its children; `skip` leaves out the child of that suffix.
inline std::string SavePopupXml(const std::string& skip = "")
{
    const auto box = [&](const std::string& suffix, int y) {
        return suffix == skip ? std::string()
                              : "<textbox title=\"PresetSavePopup" + suffix + "\" editable=\"1\" x=\"0\" y=\"" +
                                    std::to_string(y) + "\" w=\"200\" h=\"20\"/>";
    };
    std::string xml = "<preset-save-popup title=\"PresetSavePopup\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                      box(" Save Preset Name Editor", 0) + box(" Save Author Name Editor", 20) +
                      box(" Save Artist Name Editor", 40) + box(" Save Comment Name Editor", 60) +
                      Combobox("PresetSavePopup Save Pack Selector", "Packs") +
                      Combobox("PresetSavePopup Save Type Selector", "Types") +
                      "<smartfilledcomponent title=\"PresetSavePopup Save Viewer Characteristics Styles\" x=\"0\" "
                      "y=\"100\" w=\"200\" h=\"20\" item-h=\"20\"/>"
                      "<label title=\"PresetSavePopup Toolbar_Save Title\" x=\"0\" y=\"200\" w=\"200\" h=\"20\"/>";
    for (const char* button : {" Save Buttons Cancel", " Save Buttons Ok"})
        if (skip != button)
            xml += std::string("<ibutton title=\"PresetSavePopup") + button +
                   "\" x=\"0\" y=\"260\" w=\"80\" h=\"20\" monostable=\"1\"/>";
    return xml + "</preset-save-popup>";
}

/// The library, recording the calls of the controller's hooks.
class HookRecordingLibrary : public PresetLibraryController
{
public:
    using PresetLibraryController::PresetLibraryController;
    void NotifyFavoriteChange(bool flag) override { hooks.push_back(flag ? "favourite true" : "favourite false"); }
    void OnPresetPathShown(const std::string& path) override { hooks.push_back("shown " + path); }
    ControllerMenu BuildRowMenu(std::optional<std::int32_t> row) override
    {
        hooks.push_back("row menu " + (row ? std::to_string(*row) : std::string("none")));
        return rowMenu;
    }
    std::filesystem::path GetNewPresetTemplatePath() const override { return newPresetTemplate; }
    void SpeakText(const std::string& text) override { spoken.push_back(text); }
    /// Records every key code handed to the controller's key hook; takes it when `takeKeys` is set.
    bool OnKeyboardButton(int keyCode) override
    {
        hookedKeys.push_back(keyCode);
        return takeKeys || PresetLibraryController::OnKeyboardButton(keyCode);
    }
    std::vector<int> hookedKeys;
    bool takeKeys = false;
    std::vector<std::string> hooks;
    /// What the views asked to announce to a screen reader.
    std::vector<std::string> spoken;
    /// The new-preset template; none by default.
    std::filesystem::path newPresetTemplate;
    /// What BuildRowMenu answers.
    ControllerMenu rowMenu;
};

class BrowserPageGui : public ViewsGui
{
protected:
    /// `makePlaylists`: the library's playlist controller (none by default).
    explicit BrowserPageGui(PresetLibraryController::PlaylistControllerFactory makePlaylists = {})
    {
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            paths.push_back(Testing::WritePresetFile(root, "Bank A", name).string());
        for (const char* name : {"Delta", "Epsilon"})
            paths.push_back(Testing::WritePresetFile(root, "Bank B", name).string());
        auto owned = std::make_unique<HookRecordingLibrary>((root / "db.db3").string(), &manager,
                                                               std::vector<std::string>{GetProductInstrumentName()},
                                                               std::move(makePlaylists));
        library = owned.get();
        manager.SetPresetBrowserController(std::move(owned));
        library->Init(false);
        library->stopTimer(0);
        mPresetManager = &manager;
        mPreviousShower = MenuRunner::SetShower([this](const juce::PopupMenu& menu,
                                                       const juce::PopupMenu::Options& options,
                                                       std::function<void(int)> done) {
            menus.push_back(menu);
            menuOptions.push_back(options);
            done(menuChoice);
        });
    }
    ~BrowserPageGui() override
    {
        MenuRunner::SetShower(mPreviousShower);
        mConnections.clear();
        mRoot.DeleteAllChildren();
    }

    /// The browser page; `header` and `extra` go inside the panel, `list` onto the result list;
    /// the banks list has the tag `banksTag`; `styles` go to the document's predefined styles.
    std::string BuildPage(const std::string& list = "", const std::string& extra = "",
                          const std::string& header = DefaultHeader(),
                          const std::string& banksTag = "smartfilledcomponent", const std::string& styles = "")
    {
        return Build(SharedPopupsXml() +
                     "<presetbrowser title=\"Browser\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                     "<smartfilledcomponent title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"200\" h=\"20\" item-h=\"20\"/>"
                     "<" + banksTag + " title=\"List Packs Filter\" x=\"200\" y=\"0\" w=\"200\" h=\"20\" item-h=\"20\"/>" +
                     header +
                     "<zoomablecomponent title=\"PRL Zoom\" x=\"0\" y=\"60\" w=\"400\" h=\"240\" attached_comp=\"PRL Body\" "
                     "zooming=\"0\"><presetbrowserresultlist title=\"PRL Body\" x=\"0\" y=\"0\" w=\"400\" h=\"240\"" +
                     kResultStyle + " " + list + "/></zoomablecomponent>" + extra + "</presetbrowser>",
                     styles);
    }

    /// The result list's header with its two toggles.
    static std::string DefaultHeader()
    {
        return "<presetbrowserresultlistheader title=\"PRL Header\" x=\"0\" y=\"40\" w=\"400\" h=\"20\"" +
               std::string(kResultStyle) +
               "><button title=\"PRL Header Favorites Button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/><button "
               "title=\"PRL Header Featured Button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></presetbrowserresultlistheader>";
    }
    PresetBrowser& Panel() { return Find<PresetBrowser>("Browser"); }
    PresetBrowserResultList& List() { return Find<PresetBrowserResultList>("PRL Body"); }
    /// The liked flag of every result row, in order.
    std::vector<bool> Liked()
    {
        std::vector<bool> liked;
        for (const SBrowserRow& row : List().GetRows())
            liked.push_back(row.liked);
        return liked;
    }
    PresetBrowserResultListHeader& Header() { return Find<PresetBrowserResultListHeader>("PRL Header"); }
    MessagePopup& Popup() { return Find<MessagePopup>("MessagePopup"); }

    /// The row of the preset of that name, -1 when it is not among the results.
    int RowOf(const std::string& name)
    {
        const auto& results = library->GetModel().results;
        for (std::size_t k = 0; k < results.size(); ++k)
            if (results[k].preset.name == name)
                return static_cast<int>(k);
        return -1;
    }
    /// A release of `mods` in the middle of `row`, at x, at `timeMs`.
    void Up(int row, float x, juce::int64 timeMs, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        PresetBrowserResultList& list = List();
        const juce::Point<float> at(x, static_cast<float>(row * list.GetRowHeight() + list.GetRowHeight() / 2));
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        list.mouseUp(juce::MouseEvent(source, at, mods, juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                      juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &list,
                                      &list, juce::Time(timeMs), at, juce::Time(timeMs), 1, false));
    }
    /// The texts of the menu's items (submenus as "<title> >" followed by theirs), in order.
    static std::vector<std::string> Texts(const juce::PopupMenu& menu)
    {
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isSeparator)
                continue;
            texts.push_back(item.text.toStdString() + (item.isTicked ? " [x]" : "") + (item.subMenu ? " >" : ""));
            if (item.subMenu)
                for (const std::string& inner : Texts(*item.subMenu))
                    texts.push_back("  " + inner);
        }
        return texts;
    }
    /// Runs the action of the item `text` of the menu (searched through the submenus).
    static bool Choose(const juce::PopupMenu& menu, const std::string& text)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().text.toStdString() == text && it.getItem().action)
            {
                it.getItem().action();
                return true;
            }
        return false;
    }
    /// Clicks button `index` of the shared message popup.
    void ClickPopupButton(int index)
    {
        auto* button = dynamic_cast<DeclarativeUI::SmartComponent*>(
            mBuilder->FindComponent("MessagePopup Buttons " + std::to_string(index + 1)));
        ASSERT_NE(button, nullptr);
        Popup().OnButtonClicked(button);
    }

    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, mTree.Path("known")};
    std::filesystem::path root = mTree.MakeDir("lib");
    std::vector<std::string> paths;
    Testing::RecordingPresetManager manager;
    HookRecordingLibrary* library = nullptr;
    std::vector<juce::PopupMenu> menus;
    /// The options each shown menu had, in the order of `menus`.
    std::vector<juce::PopupMenu::Options> menuOptions;
    int menuChoice = 0;

private:
    MenuRunner::Shower mPreviousShower;
};

} // namespace Corvane::JuceCorvaneLib::test
