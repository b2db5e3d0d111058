// The tutorial editor's window as the developer menu makes it, on a virtual X display: its
// controller over the builder's player and zone overlay, registered with the builder, its close
// button handing the window back to its creator, the order in which its members go, and the flat
// look of a button that holds the keyboard focus.

#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorWindow.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoPlayerFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::TutoEditor;

namespace
{

/// The display and JUCE's GUI state outlive the fixture's components; JUCE's window system made
/// for the window goes with them instead of serving a later case with this case's display.
struct EditorDisplayScope
{
    VirtualDisplay mDisplay;
    juce::ScopedJuceInitialiser_GUI mJuce;
};

class TutoEditorOpeningDisplayTest : private EditorDisplayScope, public test::TutoPlayerFixture
{
};

TEST_F(TutoEditorOpeningDisplayTest, TheWindowHoldsItsControllerOverTheBuildersGuiAndItsCloseButtonGivesItBack)
{
    Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
    WriteTutorial("1_One", R"(<screen cond="next" title="Only"></screen>)");
    ASSERT_TRUE(Build(R"(<tuto_zones_selection title="Zones" x="0" y="0" w="400" h="300" hide="1"/>)"))
        << mBuilder->GetLastError();
    int closes = 0;
    std::unique_ptr<juce::DocumentWindow> window = MakeTutoEditorWindow(*mBuilder, &mManager, true, [&] {
        ++closes;
        mBuilder->SetTutoEditorListener(nullptr);
    });
    auto* editor = dynamic_cast<TutoEditorWindow*>(window.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getName(), "Tutorial Editor");
    EXPECT_EQ(editor->getBackgroundColour(), juce::Colour(0xFFF0F0F0));
    EXPECT_EQ(editor->getContentComponent(), &editor->GetContent());
    TutoEditorController& controller = editor->GetController();
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), &controller);
    EXPECT_EQ(controller.GetAction(), &Player());
    EXPECT_EQ(controller.GetZoneSelection(), &Get<TutoZoneSelection>("Zones"));
    EXPECT_TRUE(controller.IsMigrationShown());
    EXPECT_TRUE(editor->GetContent().GetToolbar().GetMigrationButton().isVisible());

    editor->closeButtonPressed();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), nullptr);
    window.reset();
}

/// Writes down what of the window went: the content (deleted), the controller (it hides
/// the zone overlay as it goes) and the close callback (what it held is released).
struct TutoEditorPartsGoing : juce::ComponentListener
{
    struct Held
    {
        std::vector<std::string>* mGone = nullptr;
        ~Held() { mGone->push_back("callback"); }
    };
    void componentBeingDeleted(juce::Component&) override { mGone.push_back("content"); }
    void componentVisibilityChanged(juce::Component& component) override
    {
        if (!component.isVisible())
            mGone.push_back("controller");
    }
    std::vector<std::string> mGone;
};

TEST_F(TutoEditorOpeningDisplayTest, TheWindowLetsItsContentGoThenItsControllerThenItsCallback)
{
    Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
    ASSERT_TRUE(Build(R"(<tuto_zones_selection title="Zones" x="0" y="0" w="400" h="300"/>)"))
        << mBuilder->GetLastError();
    TutoZoneSelection& zones = Get<TutoZoneSelection>("Zones");
    TutoEditorPartsGoing going;
    auto held = std::make_shared<TutoEditorPartsGoing::Held>();
    held->mGone = &going.mGone;
    auto window = std::make_unique<TutoEditorWindow>(
        [held] {}, std::make_unique<TutoEditorController>(&mManager, &Player(), &zones, mBuilder->GetShared(), false));
    held.reset();
    window->GetContent().addComponentListener(&going);
    zones.setVisible(true);
    zones.addComponentListener(&going);
    window.reset();
    zones.removeComponentListener(&going);
    EXPECT_EQ(going.mGone, (std::vector<std::string>{"content", "controller", "callback"}));
}

class TutoEditorFocusDisplayTest : private EditorDisplayScope, public ::testing::Test
{
};

// The keyboard focus in a button (on it or on a child of it) saturates its colour by 1.3 instead
// of 0.9.
TEST_F(TutoEditorFocusDisplayTest, AButtonHoldingTheKeyboardFocusIsDrawnMoreSaturated)
{
    juce::Component window;
    window.setSize(200, 50);
    juce::TextButton button("b");
    button.setBounds(0, 0, 40, 20);
    juce::Component inner;
    inner.setBounds(0, 0, 10, 10);
    juce::TextButton other("o");
    other.setBounds(50, 0, 40, 20);
    for (juce::Component* focusable : std::initializer_list<juce::Component*>{&button, &inner, &other})
        focusable->setWantsKeyboardFocus(true);
    button.addAndMakeVisible(inner);
    window.addAndMakeVisible(button);
    window.addAndMakeVisible(other);
    window.addToDesktop(0);
    window.setVisible(true);

    TELookAndFeel look;
    const juce::Colour colour(0xFF406080); // saturation 0.5: neither factor reaches the cap
    struct Case
    {
        juce::Component* focused;
        float saturation;
    };
    const Case cases[] = {{&button, 1.3f}, {&inner, 1.3f}, {&other, 0.9f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.focused == &inner ? "a child" : c.focused->getName().toStdString());
        c.focused->grabKeyboardFocus();
        for (int i = 0; i < 200 && !c.focused->hasKeyboardFocus(false); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        ASSERT_TRUE(c.focused->hasKeyboardFocus(false));
        juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            look.drawButtonBackground(g, button, colour, false, false);
        }
        const juce::Colour drawn = image.getPixelAt(20, 10);
        const juce::Colour expected = colour.withMultipliedSaturation(c.saturation);
        EXPECT_NEAR(drawn.getSaturation(), expected.getSaturation(), 0.02f) << drawn.toDisplayString(true);
        EXPECT_NEAR(drawn.getRed(), expected.getRed(), 2);
        EXPECT_NEAR(drawn.getBlue(), expected.getBlue(), 2);
    }
    window.removeFromDesktop();
}

} // namespace
