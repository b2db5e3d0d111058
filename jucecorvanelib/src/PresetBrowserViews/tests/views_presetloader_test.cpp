// The preset loader button over a real preset library: its element's attributes, the hover
// texts, a press choosing through the quick preset menu (or refused, dismissed, failing), the
// modified marker and the disabled colour.

#include "jucecorvanelib/src/PresetBrowserViews/PresetLoaderComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::MouseOn;

// Fixture for the loader tests: the element is built from markup, pressed through its own mouse
// handler, and its signals are kept as "signal value" lines. TakeEmitted hands over the lines
// gathered since its last call, so each expectation covers only the steps just before it.
class PresetLoader : public BrowserPageGui
{
protected:
    // The attributes go into the element's tag as raw text. Build reports failure as a non-empty
    // string, thrown here because a helper returning a reference can't use the ASSERT macros; a
    // test of a refused attribute therefore calls Build itself.
    PresetLoaderComponent& BuildLoader(const std::string& attributes = "")
    {
        const std::string error =
            Build("<presetloader title=\"Loader\" x=\"0\" y=\"0\" w=\"120\" h=\"20\" " + attributes + "/>");
        if (!error.empty())
            throw std::runtime_error(error);
        PresetLoaderComponent& loader = Find<PresetLoaderComponent>("Loader");
        // These three signals carry a string. EnablementChanged carries an int, so the one test
        // that needs it records it separately.
        for (const char* name : {"PresetLoader_OpenPopup", "CurrentPresetNameHovered", "ComponentChanged"})
            Record<const std::string&>(loader, name);
        return loader;
    }
    void Press(PresetLoaderComponent& loader) { loader.mouseDown(MouseOn(loader, {5, 5}, {5, 5})); }

    // Counts repaint requests, not paints, so no window is needed.
    struct RepaintCounter : IDrawable::RepaintHandler
    {
        void RequestRepaint(IDrawable&) override { ++count; }
        int count = 0;
    };
};

// The match is case-sensitive: "single" gives 0 and "multi" gives 1, while any other text here,
// "Single" and the empty one included, gives 2, the same as leaving the attribute out.
TEST_F(PresetLoader, ModeComesFromTheExactText)
{
    for (const auto& [text, mode] : std::vector<std::pair<std::string, std::int32_t>>{
             {"single", 0}, {"multi", 1}, {"all", 2}, {"Single", 2}, {"ALL", 2}, {"", 2}})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(BuildLoader("mode=\"" + text + "\"").mPopupMenu.mMode, mode);
    }
    PresetLoaderComponent& loader = BuildLoader();
    EXPECT_EQ(loader.mPopupMenu.mMode, 2);
    EXPECT_TRUE(loader.mPopupMenu.mDisplayMultiChild);
    EXPECT_TRUE(loader.mDisplayPresetName);
    EXPECT_FALSE(BuildLoader("display-multi-child=\"false\"").mPopupMenu.mDisplayMultiChild);

    // Unlike mode, a boolean attribute has no fallback: "yes" is refused, and the error names the
    // attribute, the node and the accepted texts.
    const std::string error = Build("<presetloader title=\"Loader\" x=\"0\" y=\"0\" w=\"120\" h=\"20\" "
                                    "display-multi-child=\"yes\"/>");
    EXPECT_NE(error.find("Invalid argument for attribute display-multi-child in node Loader: required one of 0, "
                         "false, 1, true instead of : yes"),
              std::string::npos)
        << error;
}

TEST_F(PresetLoader, APressChoosesThroughTheMenu)
{
    PresetLoaderComponent& loader = BuildLoader();
    menuChoice = 1; // "All Packs", "All Presets", the first preset by name
    Press(loader);
    // The order matters: opening is told before the menu runs, the change only after a choice. A
    // dismissed menu thus leaves just the first line.
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"PresetLoader_OpenPopup Loader", "ComponentChanged Loader"}));
    EXPECT_EQ(loader.GetText(), "Alpha");
    EXPECT_EQ(loader.mPopupMenu.mCurrent.id.name, "Alpha");
    EXPECT_EQ(menus.size(), 1u);

    // A dismissed menu changes nothing.
    menuChoice = 0;
    Press(loader);
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"PresetLoader_OpenPopup Loader"});
    EXPECT_EQ(loader.GetText(), "Alpha");
    EXPECT_EQ(loader.mPopupMenu.mCurrent.id.name, "Alpha");

    // Without the name displayed the choice is made and told, the text stays.
    PresetLoaderComponent& hidden = BuildLoader("display-preset-name=\"0\"");
    hidden.SetText("kept");
    menuChoice = 2;
    Press(hidden);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"PresetLoader_OpenPopup Loader", "ComponentChanged Loader"}));
    EXPECT_EQ(hidden.mPopupMenu.mCurrent.id.name, "Beta");
    EXPECT_EQ(hidden.GetText(), "kept");

    // Set by code: the part stays, and without notify nothing is told.
    hidden.mPopupMenu.mCurrent.part = 1;
    // The preset passed in has part 0 while the menu holds part 1; only the identity is taken
    // over, so the part is still 1 afterwards.
    hidden.SetSelectedPreset({PresetDataId("Bank B", "Delta", "Lead", "Designer"), 0}, false);
    EXPECT_EQ(hidden.mPopupMenu.mCurrent.id.name, "Delta");
    EXPECT_EQ(hidden.mPopupMenu.mCurrent.part, 1);
    EXPECT_TRUE(TakeEmitted().empty());
}

TEST_F(PresetLoader, DisabledPressesOpenNothingUnlessAsked)
{
    for (const bool react : {false, true})
    {
        SCOPED_TRACE(react);
        PresetLoaderComponent& loader = BuildLoader(react ? "react-to-mouse-when-disabled=\"1\"" : "");
        loader.setEnabled(false);
        // The list grows with each menu shown, so it is emptied to count this pass alone.
        menus.clear();
        menuChoice = 1;
        Press(loader);
        EXPECT_EQ(menus.size(), react ? 1u : 0u);
        // Two signals for a press that works: the opening and the change.
        EXPECT_EQ(TakeEmitted().size(), react ? 2u : 0u);
    }
}

TEST_F(PresetLoader, APressWithoutBrowserControllerIsLogged)
{
    // This manager has no browser controller, and it must be in place before the loader is built
    // on it.
    Testing::RecordingPresetManager bare;
    mPresetManager = &bare;
    PresetLoaderComponent& loader = BuildLoader();
    loader.SetSelectedPreset({PresetDataId("Bank A", "Alpha", "Lead", "Designer"), 0}, false);
    LogCapture log({"gui"});
    menuChoice = 1;
    // Building the menu throws std::runtime_error without a browser controller; the press has to
    // end in a log line instead, with the earlier choice and text kept.
    EXPECT_NO_THROW(Press(loader));
    EXPECT_TRUE(log.Contains("Loader: The preset Browser Controller hasn't been created yet"));
    EXPECT_EQ(loader.mPopupMenu.mCurrent.id.name, "Alpha");
    EXPECT_EQ(loader.GetText(), "Alpha");
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"PresetLoader_OpenPopup Loader"});
    // The loader's menu leaves the manager's listeners before the manager goes.
    mConnections.clear();
    // The manager is a local of this test and dies before the fixture, so the loader can't be left
    // for the fixture to destroy.
    mRoot.DeleteAllChildren();
}

TEST_F(PresetLoader, HoverTextsNameThePartOfMultiPartPresets)
{
    PresetLoaderComponent& loader = BuildLoader();
    // With mode 1 the part's name follows the preset's after a space. For part 0, instrument 13
    // gives "Voice 1"; the other three have an empty part name, which leaves the trailing space.
    for (const auto& [instrument, text] : std::vector<std::pair<std::int32_t, std::string>>{
             {1, "Name "}, {50, "Name "}, {60, "Name "}, {13, "Name Voice 1"}})
    {
        SCOPED_TRACE(instrument);
        PresetDataId id("Bank", "Name", "Lead", "Designer");
        id.mode = 1;
        id.instrumentId = instrument;
        loader.mPopupMenu.mCurrent = {id, 0};
        loader.mouseEnter(MouseOn(loader, {5, 5}, {5, 5}));
        loader.mouseExit(MouseOn(loader, {500, 5}, {500, 5}));
        // Leaving the loader sends an empty text, which clears the hover display.
        EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"CurrentPresetNameHovered " + text,
                                                           "CurrentPresetNameHovered "}));
    }
    // Instrument 13 is still set from the last pass, so mode 0 alone drops both the part name and
    // the space.
    loader.mPopupMenu.mCurrent.id.mode = 0;
    loader.mouseEnter(MouseOn(loader, {5, 5}, {5, 5}));
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"CurrentPresetNameHovered Name"});
}

TEST_F(PresetLoader, ModifiedMarkerIsAppendedOnce)
{
    PresetLoaderComponent& loader = BuildLoader();
    loader.SetSelectedPreset({PresetDataId("Bank A", "Alpha", "Lead", "Designer"), 0}, false);
    manager.SetModified(false);
    loader.RefreshModifiedMarker();
    EXPECT_EQ(loader.GetText(), "Alpha");
    manager.SetModified(true);
    loader.RefreshModifiedMarker();
    // The second call finds the marker already there and must not produce "Alpha**".
    loader.RefreshModifiedMarker();
    EXPECT_EQ(loader.GetText(), "Alpha*");
    manager.SetModified(false);
    loader.RefreshModifiedMarker();
    // Refreshing only ever adds the marker; with the modified state off it leaves the text as it
    // is.
    EXPECT_EQ(loader.GetText(), "Alpha*");

    // An empty text takes the chosen name with the marker.
    manager.SetModified(true);
    loader.SetText("");
    loader.RefreshModifiedMarker();
    EXPECT_EQ(loader.GetText(), "Alpha*");
}

TEST_F(PresetLoader, DisabledColourCoversTheLoaderAndRepaintsOnlyOnChange)
{
    PresetLoaderComponent& loader = BuildLoader("disable-color=\"80FF0000\"");
    RepaintCounter counter;
    // Attached after the build, so requests made while building don't count.
    loader.Foreground().SetRepaintHandler(&counter);
    Record<int>(loader, "EnablementChanged");
    loader.setEnabled(false);
    // The attribute is read as alpha first: 80 is about half opaque, FF0000 is red.
    EXPECT_EQ(loader.Foreground().GetColour(), juce::Colour(0x80FF0000u));
    EXPECT_EQ(counter.count, 1);
    loader.setEnabled(true);
    // Alpha 0 makes the foreground invisible once the loader is enabled.
    EXPECT_EQ(loader.Foreground().GetColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(counter.count, 2);
    // Called by hand with the state unchanged: the signal is sent a third time, but the colour is
    // the same, so the count stays at 2.
    loader.enablementChanged();
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"EnablementChanged 0", "EnablementChanged 1",
                                                       "EnablementChanged 1"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
