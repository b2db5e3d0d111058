// The file drop zone: the wildcard conversion, which drags it accepts, its highlight and the
// order of its signals, the overlay child, and the reader's errors.

#include "jucecorvanelib/src/widgets/files/FileDropTarget.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A GUI holding one drop zone "D" with the given attributes.
struct DropFixture
{
    /// `styles` are predefined-style nodes; `prepare` fills the builder's constants first.
    explicit DropFixture(const std::string& attributes, const std::string& styles = "",
                         const std::function<void(BasicShared&)>& prepare = {})
    {
        root.setSize(200, 200);
        if (prepare)
        {
            prepare(builder.GetShared());
        }
        built = builder.BuildText("<rootnode><predefined-styles>" + styles +
                                  "</predefined-styles><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                  "<filedroptarget title=\"D\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" fg-color=\"FF112233\" "
                                  "text=\"Drop here\" " +
                                  attributes + "/></components></rootnode>");
        zone = dynamic_cast<FileDropTarget*>(builder.FindComponent("D"));
    }
    ~DropFixture() { root.DeleteAllChildren(); }

    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root{"root"};
    test::WidgetTestBuilder builder{&root};
    bool built = false;
    FileDropTarget* zone = nullptr;
};

TEST(FileDropTarget, WildcardToRegex)
{
    struct Case
    {
        const char* wildcard;
        const char* regex;
    };
    for (const Case& c : {Case{"*.wav", ".*\\.wav"}, Case{"a?c", "a.c"}, Case{"*.wav;*.aif", ".*\\.wav|.*\\.aif"},
                          Case{"(x)[y]^$+/\\", "\\(x\\)\\[y\\]\\^\\$\\+\\/\\\\"}, Case{"{a|b}", "{a|b}"}, Case{"", ""}})
        EXPECT_EQ(WildcardToRegex(c.wildcard), c.regex) << c.wildcard;
}

TEST(FileDropTarget, AcceptsByTypeCountAndPattern)
{
    TempTree tree;
    const std::string wav = tree.Touch("x/a.wav");
    const std::string upper = tree.Touch("x/B.WAV");
    const std::string longer = tree.Touch("x/a.wav.bak");
    const std::string aif = tree.Touch("x/c.aif");
    const std::string paren = tree.Touch("x/(1).wav");
    const std::string folder = tree.MakeDir("x/sub.wav");
    const std::string missing = tree.Path("x/none.wav");
    const std::string fifo = tree.Path("x/pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Case
    {
        const char* attributes;
        std::vector<std::string> paths;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"", {wav}, true},
        {"", {folder}, false},
        {"", {wav, aif}, false},
        {"", {}, true},
        {"", {missing}, false},
        {"", {fifo}, false},
        {"accept-multiple=\"true\"", {wav, aif}, true},
        {"accept-multiple=\"true\"", {wav, folder}, false},
        {"accept-file=\"false\"", {wav}, false},
        {"accept-file=\"false\" accept-folder=\"true\"", {folder}, true},
        {"accept-file=\"false\" accept-folder=\"true\"", {wav}, false},
        {"accept-file=\"false\" accept-folder=\"true\" wildcard=\"*.aif\"", {folder}, true},
        {"accept-folder=\"true\"", {folder}, true},
        {"accept-folder=\"true\"", {fifo}, false},
        {"wildcard=\"*.wav\"", {upper}, true},
        {"wildcard=\"*.wav\"", {longer}, false},
        {"wildcard=\"*.wav\"", {aif}, false},
        {"wildcard=\"*a.wa?\"", {wav}, true},
        {"wildcard=\"*(1).wav\"", {paren}, true},
        {"wildcard=\"*(1)?wav\"", {wav}, false},
        {"wildcard=\"*.aif;*.wav\" accept-multiple=\"1\"", {wav, aif}, true},
        {"regex=\".*/c\\.AIF\"", {aif}, true},
        {"regex=\"c\\.aif\"", {aif}, false} /* the whole path must match */,
    };
    for (const Case& c : cases)
    {
        DropFixture fixture(c.attributes);
        ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
        juce::StringArray files;
        for (const std::string& path : c.paths)
            files.add(path);
        EXPECT_EQ(fixture.zone->isInterestedInFileDrag(files), c.accepted)
            << c.attributes << " " << files.joinIntoString(",");
    }
}

// Patterns, texts and flags may be named constants, and any of them may come from the
// node's predefined style.
TEST(FileDropTarget, ReadsConstantsAndThePredefinedStyle)
{
    TempTree tree;
    const std::string wav = tree.Touch("x/a.wav");
    const std::string aif = tree.Touch("x/c.aif");
    const std::string folder = tree.MakeDir("x/sub");
    const auto constants = [](BasicShared& shared) {
        shared.AddStringConstant("SOUNDEXT", "aif", false);
        shared.AddStringConstant("DROPWORD", "Release", false);
        shared.AddDoubleConstant("ALLOWMANY", 1.0, false);
    };
    struct Case
    {
        const char* attributes;
        std::vector<std::string> paths;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"wildcard=\"*.SOUNDEXT\"", {aif}, true},
        {"wildcard=\"*.SOUNDEXT\"", {wav}, false},
        {"regex=\".*\\.SOUNDEXT\"", {aif}, true},
        {"regex=\".*\\.SOUNDEXT\"", {wav}, false},
        {"accept-multiple=\"ALLOWMANY\"", {wav, aif}, true},
        {"predefined-style=\"drops\"", {folder}, true},
        {"predefined-style=\"drops\"", {aif}, false},
    };
    const std::string styles =
        "<predefined-style title=\"drops\" accept-folder=\"true\" wildcard=\"*.wav\" drag-text=\"DROPWORD now\"/>";
    for (const Case& c : cases)
    {
        DropFixture fixture(c.attributes, styles, constants);
        ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
        juce::StringArray files;
        for (const std::string& path : c.paths)
        {
            files.add(path);
        }
        EXPECT_EQ(fixture.zone->isInterestedInFileDrag(files), c.accepted)
            << c.attributes << " " << files.joinIntoString(",");
    }
    DropFixture fixture("predefined-style=\"drops\"", styles, constants);
    ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
    fixture.zone->fileDragEnter({}, 1, 1);
    EXPECT_EQ(fixture.zone->GetText(), "Release now") << "the style's drag text, its constant expanded";
}

// A zone behind a modal component takes no drag.
TEST(FileDropTarget, RefusesWhileAModalComponentBlocksIt)
{
    TempTree tree;
    const std::string wav = tree.Touch("x/a.wav");
    DropFixture fixture("");
    ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
    juce::StringArray files(wav.c_str());
    ASSERT_TRUE(fixture.zone->isInterestedInFileDrag(files));
    juce::Component modal;
    modal.enterModalState(false);
    EXPECT_FALSE(fixture.zone->isInterestedInFileDrag(files));
    modal.exitModalState(0);
    EXPECT_TRUE(fixture.zone->isInterestedInFileDrag(files));
}

TEST(FileDropTarget, HighlightWhileHoveringAndRestoreOnExit)
{
    {
        DropFixture fixture("");
        ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
        FileDropTarget& zone = *fixture.zone;
        zone.fileDragEnter({}, 1, 1);
        EXPECT_EQ(zone.Foreground().GetColour(), juce::Colour(0x00000000u)) << "no drag colour: transparent";
        EXPECT_EQ(zone.GetText(), "");
        zone.fileDragExit({});
        EXPECT_EQ(zone.Foreground().GetColour(), juce::Colour(0xFF112233u));
        EXPECT_EQ(zone.GetText(), "Drop here");
    }
    {
        DropFixture fixture("use-bg-color=\"true\" bg-color=\"FF445566\" fg-color-drag=\"FFAA0000\" drag-text=\"Let go\"");
        ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
        FileDropTarget& zone = *fixture.zone;
        zone.fileDragEnter({}, 1, 1);
        EXPECT_EQ(zone.Background().GetColour(), juce::Colour(0xFFAA0000u));
        EXPECT_EQ(zone.Foreground().GetColour(), juce::Colour(0xFF112233u)) << "the other member stays";
        EXPECT_EQ(zone.GetText(), "Let go");
        zone.filesDropped({}, 0, 0);
        EXPECT_EQ(zone.Background().GetColour(), juce::Colour(0xFF445566u)) << "a drop removes the highlight";
        EXPECT_EQ(zone.GetText(), "Drop here");
    }
}

// The overlay takes the zone's look and puts the drag colour on the member the zone would change.
TEST(FileDropTarget, OverlayChildShowsTheDragInstead)
{
    struct Case
    {
        const char* attributes;
        juce::uint32 overlayForeground;
        juce::uint32 overlayBackground;
    };
    const Case cases[] = {
        {"fg-color-drag=\"FF00AA00\"", 0xFF00AA00u, 0xFF445566u},
        {"use-bg-color=\"true\" fg-color-drag=\"FFAA0000\"", 0xFF112233u, 0xFFAA0000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        DropFixture fixture(std::string("use-opengl-overlay=\"true\" bg-color=\"FF445566\" drag-text=\"Over\" ") +
                            c.attributes);
        ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
        FileDropTarget& zone = *fixture.zone;
        SmartComponent* overlay = zone.GetChild("D_OpenGLOverlay", false);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay, zone.GetOverlay());
        EXPECT_NE(dynamic_cast<OpenGLRenderedSmartComponent*>(overlay), nullptr)
            << "the overlay caches its painting for the OpenGL pass";
        EXPECT_EQ(overlay->getParentComponent(), &zone);
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_EQ(overlay->Foreground().GetColour(), juce::Colour(c.overlayForeground));
        EXPECT_EQ(overlay->Background().GetColour(), juce::Colour(c.overlayBackground));
        EXPECT_EQ(overlay->GetText(), "Over");
        zone.fileDragEnter({}, 1, 1);
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(zone.Foreground().GetColour(), juce::Colour(0xFF112233u)) << "the zone's own look never changes";
        EXPECT_EQ(zone.Background().GetColour(), juce::Colour(0xFF445566u));
        EXPECT_EQ(zone.GetText(), "Drop here");
        zone.fileDragExit({});
        EXPECT_FALSE(overlay->isVisible());
    }
}

TEST(FileDropTarget, DropSignalsInOrder)
{
    DropFixture fixture("accept-multiple=\"true\"");
    ASSERT_TRUE(fixture.built) << fixture.builder.GetLastError();
    std::vector<std::string> calls;
    const auto one = test::ListenTo<void(const std::string&)>(*fixture.zone, "FileDropped",
                                                               [&](const std::string& p) { calls.push_back("one " + p); });
    const auto at = test::ListenTo<void(const std::string&, int, int)>(
        *fixture.zone, "FileDroppedCoords", [&](const std::string& p, int x, int y) {
            calls.push_back("at " + p + " " + std::to_string(x) + "," + std::to_string(y));
        });
    const auto done = test::ListenTo<void()>(*fixture.zone, "FileDroppedVoid", [&] { calls.push_back("void"); });
    const auto all = test::ListenTo<void(const std::string&)>(*fixture.zone, "MultipleFilesDropped",
                                                              [&](const std::string& p) { calls.push_back("all " + p); });

    fixture.zone->filesDropped(juce::StringArray("/a", "/b", "/c"), 7, 9);
    EXPECT_EQ(calls, (std::vector<std::string>{"one /a", "at /a 7,9", "one /b", "at /b 7,9", "one /c", "at /c 7,9",
                                               "void", "all /a;/b;/c"}));
}

/// The regular-expression library's own description of why `expression` does not compile.
std::string RegexLibraryError(const std::string& expression)
{
    try
    {
        const std::regex compiled(expression, std::regex::ECMAScript | std::regex::icase);
    }
    catch (const std::regex_error& error)
    {
        return error.what();
    }
    ADD_FAILURE() << expression << " compiles";
    return {};
}

TEST(FileDropTarget, ReaderErrors)
{
    const std::string location = "(jucecorvanelib/src/widgets/FileDropTarget:";
    struct Case
    {
        const char* attributes;
        std::string error; // the whole thrown text
    };
    const Case cases[] = {
        {"wildcard=\"*.wav\" regex=\".*\"",
         "filedroptarget: pattern and regex are mutually exclusive." + location + "167)"},
        {"regex=\"(a\"", "Bad regex in filedroptarget: \"(a\" : " + RegexLibraryError("(a") + location + "173)"},
        // The brace is kept by the conversion, so the converted text fails; the text shown is the one written.
        {"wildcard=\"*.{wav\"",
         "Bad wildcard in filedroptarget: \"*.{wav\" : " + RegexLibraryError(".*\\.{wav") + location + "180)"},
    };
    for (const Case& c : cases)
    {
        DropFixture fixture(c.attributes);
        EXPECT_FALSE(fixture.built) << c.attributes;
        EXPECT_EQ(fixture.builder.GetLastErrorMessage(), c.error) << fixture.builder.GetLastError();
    }
}

} // namespace
