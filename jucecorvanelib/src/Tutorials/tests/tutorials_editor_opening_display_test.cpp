// The tutorial editor's window as the developer menu makes it, on a virtual X display: its
// controller over the builder's player and zone overlay, registered with the builder, and its
// close button handing the window back to its creator.

#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorWindow.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoPlayerFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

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

} // namespace
