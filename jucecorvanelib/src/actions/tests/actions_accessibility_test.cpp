// Accessibility layers read from GUI documents: the merge of declarations, the layer tree and
// its first and last components, the shortcut texts and the errors of a bad declaration.

#include "jucecorvanelib/src/actions/AccessibilityLayersManager.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/UIActionsFakes.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Corvane;
using Layer = Corvane::JuceCorvaneLib::AccessibilityLayer;
using Corvane::JuceCorvaneLib::AccessibilityLayersManager;
using Corvane::JuceCorvaneLib::AccessibilityShortcut;
using Corvane::JuceCorvaneLib::MakeShortcutString;
using Corvane::JuceCorvaneLib::NormalizeShortcutString;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Components a to e, then the given content of the "actions" section.
std::string Gui(const std::string& actions)
{
    // The five components share one position and size, because these tests compare names and
    // layers and never look at the layout.
    std::string components;
    for (const char* name : {"a", "b", "c", "d", "e"})
        components += std::string("<smartcomponent title=\"") + name + "\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>";
    // The given actions are pasted in as they stand, so each caller must pass well-formed XML that
    // names components by the titles a to e.
    return "<gui><components x=\"0\" y=\"0\" w=\"50\" h=\"20\">" + components + "</components><actions>" + actions +
           "</actions></gui>";
}

// Builds documents into one root that outlives the builders. A test calls Make for a builder and
// hands it a document. The layers it reads back point at components under mRoot, so those pointers
// last until the next Make or TearDown.
class AccessibilityLayers : public ::testing::Test
{
protected:
    // The resources folder belongs to a process-wide singleton, so it is set again before each
    // test rather than trusted to be left over from another one.
    void SetUp() override { Resources::GetInstance().SetResourcesFolder(kUIBuilderData); }
    void TearDown() override
    {
        // The builder goes before the components, so its layers never outlive the components they
        // point at.
        mBuilder.reset();
        mRoot.DeleteAllChildren();
    }

    ActionsBuilder& Make()
    {
        // Same order as in TearDown: the old builder first, then the components it made. Without
        // the second step, the next document would add a second "a" to "e" under the same root,
        // and a lookup by title could meet an old one.
        mBuilder.reset();
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<ActionsBuilder>(nullptr, nullptr, &mRoot, 0);
        // The reference holds until the next call, which destroys this builder along with its
        // layers.
        return *mBuilder;
    }

    // Declared first so that JUCE is initialised before mRoot is constructed and shut down only
    // after it is destroyed, as members go in reverse order.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<ActionsBuilder> mBuilder;
};

// Turns a list of components into their names, order kept, so that one comparison checks both
// content and order and a failure prints readable names.
std::vector<std::string> Names(const std::vector<SmartComponent*>& components)
{
    std::vector<std::string> names;
    for (const SmartComponent* c : components)
        names.push_back(c->getName().toStdString());
    return names;
}

// The same for layers, which have no JUCE name and are known by their listener name.
std::vector<std::string> Names(const std::vector<Layer*>& layers)
{
    std::vector<std::string> names;
    for (const Layer* layer : layers)
        names.push_back(layer->GetListenerName());
    return names;
}

using Strings = std::vector<std::string>;

// Runs each document through a new builder. A case with an empty error must build and may then
// look at the result; any other case must fail with that text from the expected source. A new case
// needs only a table entry.
TEST_F(AccessibilityLayers, DeclarationsBuildTheTree)
{
    using Check = std::function<void(ActionsBuilder&, AccessibilityLayersManager&)>;
    struct Case
    {
        const char* name;
        // Content of the "actions" section only; Gui adds the components a to e in front.
        std::string actions;
        std::string error; ///< empty: the build succeeds
        // May be left empty, as in the cases where the outcome of the build is all that matters.
        Check check;
    };
    const Case cases[] = {
        {"a lone top layer is no layer, but its texts are set",
         R"(<accessibilitylayer title="Solo"><smartcomponent title="a" name="Alpha" help="h"/></accessibilitylayer>)", "",
         [](ActionsBuilder& b, AccessibilityLayersManager& m)
         {
             // The name decides here: a lone layer called "Solo" gives no layer at all, while the
             // lone "Main Layer" of later cases does become the main layer. The title and help
             // text are still applied to the component.
             EXPECT_TRUE(m.GetLayers().empty());
             EXPECT_EQ(m.GetMainLayer(), nullptr);
             EXPECT_EQ(m.GetFirstOrLastComponent(true), nullptr);
             SmartComponent* a = b.FindComponent("a");
             EXPECT_EQ(a->GetKeyboardLayer(), nullptr);
             EXPECT_EQ(a->getTitle(), "Alpha");
             EXPECT_EQ(a->getHelpText(), "h");
         }},
        {"nested then at the top: the top list with the nested parent and order",
         R"(<accessibilitylayer title="Main Layer"><accessibilitylayer title="Q"/>
              <accessibilitylayer title="X"><smartcomponent title="a"/></accessibilitylayer></accessibilitylayer>
            <accessibilitylayer title="X" keep-focus="1"><smartcomponent title="b"/></accessibilitylayer>
            <accessibilitylayer title="X"><smartcomponent title="c"/></accessibilitylayer>)",
         "",
         [](ActionsBuilder& b, AccessibilityLayersManager& m)
         {
             // X is declared three times: nested with "a", then at the top with "b" and
             // keep-focus, then at the top with "c". The merged layer takes its list from the
             // third, its parent and order from the first and its keep-focus from the second.
             Layer* x = m.GetLayer("X");
             ASSERT_NE(x, nullptr);
             EXPECT_EQ(Names(x->GetComponents()), Strings{"c"}) << "the last top-level list wins";
             EXPECT_EQ(x->GetParentName(), "Main Layer");
             // The order is the position among the children of the parent, counted from 0: Q is 0
             // and X is 1.
             EXPECT_EQ(x->GetOrder(), 1);
             EXPECT_TRUE(x->GetKeepFocus()) << "either declaration";
             EXPECT_EQ(x->GetParentLayer(), m.GetMainLayer());
             EXPECT_EQ(b.FindComponent("c")->GetKeyboardLayer(), x);
             EXPECT_TRUE(b.FindComponent("c")->getWantsKeyboardFocus());
             // "a" stood only in the nested list, which the top-level one replaced, so no layer
             // claims it.
             EXPECT_EQ(b.FindComponent("a")->GetKeyboardLayer(), nullptr);
             EXPECT_EQ(b.FindAction("X"), x) << "registered among the actions";
         }},
        {"sub-layers keep the declared order, whatever their names",
         R"(<accessibilitylayer title="Main Layer">
              <accessibilitylayer title="C"><smartcomponent title="c"/><smartcomponent title="d"/></accessibilitylayer>
              <accessibilitylayer title="A"/>
              <accessibilitylayer title="B"><smartcomponent title="a"/><smartcomponent title="b"/></accessibilitylayer>
            </accessibilitylayer>)",
         "",
         [](ActionsBuilder&, AccessibilityLayersManager& m)
         {
             // "A" holds no component but keeps its place between the two others.
             EXPECT_EQ(Names(m.GetMainLayer()->GetChildLayers()), (Strings{"C", "A", "B"}));
             // The main layer has no component of its own, so the search goes down: "C" holds c
             // and d and gives c as the first, "B" holds a and b and gives b as the last.
             EXPECT_EQ(m.GetFirstOrLastComponent(true)->getName(), "c") << "through the first sub-layer";
             EXPECT_EQ(m.GetFirstOrLastComponent(false)->getName(), "b") << "through the last sub-layer";
         }},
        {"a component may be in two layers; a position runs from 0 to the count",
         R"(<accessibilitylayer title="Main Layer">
              <accessibilitylayer title="P"><smartcomponent title="a"/></accessibilitylayer>
              <accessibilitylayer title="Q"><smartcomponent title="a"/><smartcomponent title="b"/></accessibilitylayer>
            </accessibilitylayer>)",
         "",
         [](ActionsBuilder& b, AccessibilityLayersManager& m)
         {
             // P starts with one component, so 0 and 1 are its valid positions and 2 is refused.
             Layer* p = m.GetLayer("P");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(Names(m.GetLayer("Q")->GetComponents()), (Strings{"a", "b"}));
             EXPECT_FALSE(p->AddComponent(nullptr, 0));
             EXPECT_FALSE(p->AddComponent(b.FindComponent("c"), 2)) << "past the count";
             EXPECT_EQ(Names(p->GetComponents()), Strings{"a"});
             // The list grows from a to a, c and then, with d put in front, to d, a, c.
             EXPECT_TRUE(p->AddComponent(b.FindComponent("c"), 1)) << "at the count: appended";
             EXPECT_TRUE(p->AddComponent(b.FindComponent("d"), 0));
             EXPECT_EQ(Names(p->GetComponents()), (Strings{"d", "a", "c"}));
             EXPECT_FALSE(b.FindComponent("c")->getWantsKeyboardFocus()) << "adding leaves the focus flag";
             // Inserting also lets the component take the keyboard focus.
             SmartComponent* e = b.FindComponent("e");
             // No layer of the document lists "e", so its focus flag is still off and the change
             // made by InsertComponent can be seen.
             ASSERT_FALSE(e->getWantsKeyboardFocus());
             // With three components in the list the positions run from 0 to 3. A refused
             // insertion must also leave the focus flag alone, which the next line checks.
             EXPECT_FALSE(p->InsertComponent(e, 4)) << "past the count";
             EXPECT_FALSE(e->getWantsKeyboardFocus());
             EXPECT_TRUE(p->InsertComponent(e, 1));
             EXPECT_TRUE(e->getWantsKeyboardFocus());
             EXPECT_EQ(Names(p->GetComponents()), (Strings{"d", "e", "a", "c"}));
         }},
        {"an empty main layer has neither first nor last",
         R"(<accessibilitylayer title="Main Layer"/>)", "",
         [](ActionsBuilder&, AccessibilityLayersManager& m)
         {
             // The layer exists, so the null below comes from its lack of components and not from
             // a missing main layer.
             ASSERT_NE(m.GetMainLayer(), nullptr);
             EXPECT_EQ(m.GetFirstOrLastComponent(true), nullptr);
         }},
        {"a shortcut prefixes the help and is found by its key press",
         R"(<accessibilitylayer title="Main Layer">
              <smartcomponent title="a" name="Save" description="Saves" help="Writes." shortcut="Ctrl+Shift+S"/>
            </accessibilitylayer>)",
         "",
         [](ActionsBuilder& b, AccessibilityLayersManager& m)
         {
             SmartComponent* a = b.FindComponent("a");
             EXPECT_EQ(a->getTitle(), "Save");
             EXPECT_EQ(a->getDescription(), "Saves");
             // The help text joins the shortcut as it was declared, a separator and the declared
             // help, so the capital S stays here although the lookup below uses a small one.
             EXPECT_EQ(a->getHelpText(), "Shortcut: Ctrl+Shift+S . Writes.");
             EXPECT_EQ(m.FindShortcutComponent("Ctrl+Shift+s"), a);
             // JUCE describes a key press in its own spelling, with small modifier names and
             // spaces around the plus signs. The layer has to match that form with the declared
             // "Ctrl+Shift+S", since a real key press arrives as such a description.
             EXPECT_EQ(a->GetKeyboardLayer()->GetShortcutComponent(
                           juce::KeyPress('S', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)
                               .getTextDescription()
                               .toStdString()),
                       a);
         }},
        {"the root's name is accepted", R"(<accessibilitylayer title="Main Layer"><smartcomponent title="root"/></accessibilitylayer>)",
         "",
         [](ActionsBuilder& b, AccessibilityLayersManager& m)
         { EXPECT_EQ(m.GetFirstOrLastComponent(true), b.GetRootComponent()); }},
        {"a layer name taken by an action leaves the action there",
         R"(<fixture-action title="Main Layer"/><accessibilitylayer title="Main Layer"><smartcomponent title="a"/></accessibilitylayer>)",
         "",
         [](ActionsBuilder& b, AccessibilityLayersManager& m)
         {
             // Two things want the same name: the fixture action keeps it among the builder's
             // actions, while the layer is still reached through the manager.
             EXPECT_NE(b.Action("Main Layer"), nullptr);
             EXPECT_EQ(m.GetFirstOrLastComponent(true)->getName(), "a");
         }},
        {"an unknown component", R"(<accessibilitylayer title="Main Layer"><smartcomponent title="nobody"/></accessibilitylayer>)",
         "[AccessibilityLayer] The component nobody, child of the accessibility layer Main Layer has not been found.", {}},
        {"an unknown component of a lone top layer is not looked up",
         R"(<accessibilitylayer title="Solo"><smartcomponent title="nobody"/></accessibilitylayer>)", "", {}},
        {"a component twice", R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/><smartcomponent title="a"/></accessibilitylayer>)",
         "[AccessibilityLayer] The component a is already a child of Main Layer", {}},
        {"an unknown child node", R"(<accessibilitylayer title="Main Layer"><label title="a"/></accessibilitylayer>)",
         "[AccessibilityLayersManager] Unknown node label ", {}},
        {"a child without title", R"(<accessibilitylayer title="Main Layer"><smartcomponent/></accessibilitylayer>)",
         "Attribute (title) required not defined", {}},
        {"shortcuts that do not parse, or parse oddly, are stored all the same",
         R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a" shortcut="Ctrl+Foo"/>
              <smartcomponent title="b" shortcut="Ctrl+Ctrl+A"/></accessibilitylayer>)",
         "",
         [](ActionsBuilder& b, AccessibilityLayersManager& m)
         {
             // A text that does not parse is no build error: the component stays reachable under
             // the text it declared.
             EXPECT_EQ(m.FindShortcutComponent("Ctrl+Foo"), b.FindComponent("a"));
             // The repeated modifier is not folded away in the text; only the letter is looked up
             // in lower case.
             EXPECT_EQ(m.FindShortcutComponent("Ctrl+Ctrl+a"), b.FindComponent("b"));
             // No help was declared, so the text stops after the separator, with its trailing
             // space.
             EXPECT_EQ(b.FindComponent("a")->getHelpText(), "Shortcut: Ctrl+Foo . ");
         }},
        {"keep-focus given by number constants",
         R"(<with src="ON" double="1" src2="OFF" double2="0">
              <accessibilitylayer title="Main Layer" keep-focus="ON">
                <accessibilitylayer title="N" keep-focus="${OFF}"/></accessibilitylayer></with>)",
         "",
         [](ActionsBuilder&, AccessibilityLayersManager& m)
         {
             // The constant is given once by its bare name and once as a ${} reference. ON is 1
             // and sets the flag, OFF is 0 and leaves it clear.
             ASSERT_NE(m.GetMainLayer(), nullptr);
             EXPECT_TRUE(m.GetMainLayer()->GetKeepFocus());
             ASSERT_NE(m.GetLayer("N"), nullptr);
             EXPECT_FALSE(m.GetLayer("N")->GetKeepFocus());
         }},
        {"Ctrl+S and Ctrl+s collide",
         R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a" shortcut="Ctrl+S"/>
              <smartcomponent title="b" shortcut="Ctrl+s"/></accessibilitylayer>)",
         "[AccessibilityLayersManager] The shortcut Ctrl+s is already used ", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new builder and an emptied root for each case, so that layers, shortcuts and
        // components of one document can't collide with those of the next.
        ActionsBuilder& builder = Make();
        const bool built = builder.BuildText(Gui(c.actions));
        if (c.error.empty())
        {
            ASSERT_TRUE(built) << builder.GetLastError();
            // An empty std::function converts to false; calling it would throw.
            if (c.check)
                c.check(builder, builder.GetAccessibilityLayers());
        }
        else
        {
            EXPECT_FALSE(built);
            // "[XML] Error on parse file <file> : " and the whole located text.
            const std::string& error = builder.GetLastError();
            // The first separator ends the part that names the file; the text after it is the
            // located message of the original error.
            const std::size_t cut = error.find(" : ");
            ASSERT_NE(cut, std::string::npos) << error;
            // A reverse search limited to position 0 succeeds only when the text starts with the
            // prefix.
            EXPECT_EQ(error.rfind("[XML] Error on parse file ", 0), 0u) << error;
            // The tag in front of the expected text tells which source has to report it. A text
            // without a tag, such as the missing title, is expected from the manager as well.
            const bool fromLayer = c.error.rfind("[AccessibilityLayer] ", 0) == 0;
            // Skips the three characters of the separator, so that only the inner message is
            // compared.
            ExpectLocatedText(error.substr(cut + 3), c.error,
                              fromLayer ? "jucecorvanelib/src/actions/AccessibilityLayer"
                                        : "jucecorvanelib/src/actions/AccessibilityLayersManager");
        }
    }
}

// Asks the layers directly which component comes next, without a window or real focus. Steps don't
// build on each other: each starts from the component it names.
TEST_F(AccessibilityLayers, TabEntersLayersThroughTheirChildLayersAndLeavesAHiddenKeepFocusLayer)
{
    struct Step
    {
        // Must belong to a layer, since the step is asked of that component's own layer.
        const char* from;
        bool forward;
        const char* to;
    };
    struct Case
    {
        // In the first two cases the step from "a" is expected to land beyond the first sub-layer:
        // on b inside Outer and not on e, then on c inside T and not on d.
        const char* name;
        std::string actions;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a layer without components is entered at its child, or at its grandchild",
         R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
              <accessibilitylayer title="First"><smartcomponent title="e"/></accessibilitylayer>
              <accessibilitylayer title="Outer"><accessibilitylayer title="Inner"><smartcomponent title="b"/></accessibilitylayer></accessibilitylayer>
              <accessibilitylayer title="Deep"><accessibilitylayer title="Mid"><accessibilitylayer title="Leaf">
                <smartcomponent title="c"/></accessibilitylayer></accessibilitylayer></accessibilitylayer>
            </accessibilitylayer>)",
         {{"a", true, "b"}, {"b", true, "c"}, {"c", false, "b"}}},
        // "Outer" is entered at its first child, which holds nothing: Outer's own position goes on to "T".
        {"an entered layer whose first child is empty steps on from its own position",
         R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
              <accessibilitylayer title="X"><smartcomponent title="d"/></accessibilitylayer>
              <accessibilitylayer title="Outer"><accessibilitylayer title="Empty"/>
                <accessibilitylayer title="T"><smartcomponent title="c"/></accessibilitylayer></accessibilitylayer>
            </accessibilitylayer>)",
         {{"a", true, "c"}}},
        // Nothing is on screen here, so the keep-focus layer has no showing component to hold on to.
        {"a keep-focus layer with nothing showing lets Tab go on",
         R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
              <accessibilitylayer title="K" keep-focus="1"><smartcomponent title="b"/></accessibilitylayer>
              <accessibilitylayer title="T"><smartcomponent title="c"/></accessibilitylayer>
            </accessibilitylayer>)",
         {{"b", true, "c"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActionsBuilder& builder = Make();
        // Stops at the first document that doesn't build, because the steps below would look for
        // layers that were not created.
        ASSERT_TRUE(builder.BuildText(Gui(c.actions))) << builder.GetLastError();
        for (const Step& step : c.steps)
        {
            SmartComponent* from = builder.FindComponent(step.from);
            // A component outside the layers has a null layer, which the next line would
            // dereference.
            ASSERT_NE(from->GetKeyboardLayer(), nullptr) << step.from;
            SmartComponent* next = from->GetKeyboardLayer()->GetNextComponent(from, step.forward);
            ASSERT_NE(next, nullptr) << step.from;
            // The message names the start and the key, as several steps share the trace of one
            // case.
            EXPECT_EQ(next->getName(), step.to) << step.from << (step.forward ? " Tab" : " Shift+Tab");
        }
    }
}

// The current component of a layer has to follow the component and not its position when something
// is inserted in front of it.
TEST_F(AccessibilityLayers, InsertingAtTheCurrentComponentKeepsItCurrent)
{
    ActionsBuilder& builder = Make();
    ASSERT_TRUE(builder.BuildText(Gui(R"(<accessibilitylayer title="Main Layer">
        <accessibilitylayer title="P"><smartcomponent title="a"/></accessibilitylayer></accessibilitylayer>)")))
        << builder.GetLastError();
    Layer* p = builder.GetAccessibilityLayers().GetLayer("P");
    // Makes "a" the current component by telling the layer directly, so no window has to take the
    // keyboard focus.
    p->FocusGained(builder.FindComponent("a"));
    // Position 0 is where "a" stands, so the insertion moves it to 1. A layer that still held
    // position 0 would now take "d" for the current one.
    ASSERT_TRUE(p->AddComponent(builder.FindComponent("d"), 0));
    // "a" is still the current one, now second: the step back reaches the new first.
    EXPECT_EQ(Layer::GetNextComponent(p, false), builder.FindComponent("d"));
}

// BuildText has already created the layers. A second creation from the same shared declarations
// must be refused without harming those already there.
TEST_F(AccessibilityLayers, CreatingTheLayersTwiceFailsOnTheFirstName)
{
    ActionsBuilder& builder = Make();
    ASSERT_TRUE(builder.BuildText(Gui(R"(<accessibilitylayer title="Main Layer"><accessibilitylayer title="Inner">
        <smartcomponent title="a"/></accessibilitylayer></accessibilitylayer>)")))
        << builder.GetLastError();
    AccessibilityLayersManager& layers = builder.GetAccessibilityLayers();
    // Kept to prove afterwards that the same object is still registered, not a new one under the
    // same name.
    Layer* inner = layers.GetLayer("Inner");
    // The nested layer is the one reported, although "Main Layer" encloses it and its name is
    // taken too.
    ExpectLocatedText(ErrorOf([&] { layers.CreateLayers(builder.GetShared()); }),
                      "[AccessibilityLayersManager] The name Inner is already taken by an other layer ",
                      "jucecorvanelib/src/actions/AccessibilityLayersManager");
    EXPECT_EQ(layers.GetLayer("Inner"), inner) << "the first layers stay";
    // Still Main Layer and Inner: the refused call added nothing.
    EXPECT_EQ(layers.GetLayers().size(), 2u);
}

// Builds twice with one builder, without Make in between, so the root and its first components
// stay. Both documents use the same layer name and the same shortcut: anything left from the first
// build would collide in the second.
TEST_F(AccessibilityLayers, ARebuildStartsFromFreshLayers)
{
    ActionsBuilder& builder = Make();
    // The name is the only difference between the two documents, so the result shows which build a
    // layer comes from.
    const auto gui = [](const std::string& name)
    {
        return "<gui><components x=\"0\" y=\"0\" w=\"5\" h=\"5\"><smartcomponent title=\"" + name +
               "\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></components><actions><accessibilitylayer title=\"Main Layer\">"
               "<smartcomponent title=\"" + name + "\" shortcut=\"Ctrl+A\"/></accessibilitylayer></actions></gui>";
    };
    ASSERT_TRUE(builder.BuildText(gui("first"))) << builder.GetLastError();
    ASSERT_TRUE(builder.BuildText(gui("second"))) << builder.GetLastError();
    AccessibilityLayersManager& layers = builder.GetAccessibilityLayers();
    EXPECT_EQ(layers.GetFirstOrLastComponent(true), builder.FindComponent("second"));
    // The first component can still be found after the second build; without being released it
    // would point at a layer of the earlier build.
    EXPECT_EQ(builder.FindComponent("first")->GetKeyboardLayer(), nullptr) << "the earlier layer let go of it";
    // The name now leads to the new main layer, so the registration of the earlier one has been
    // replaced.
    EXPECT_EQ(builder.FindAction("Main Layer"), layers.GetMainLayer());
}

// Needs neither a builder nor JUCE components: shortcuts are plain text here, checked in both
// directions.
TEST(AccessibilityShortcuts, TextsOfDeclarationsAndKeyPresses)
{
    LogCapture log({"common"});
    struct Parsed
    {
        const char* text;
        // The bits follow from the texts below: 4 for Ctrl, 2 for Alt and 1 for Shift. Cmd and
        // Command share the bit of Ctrl, so Shift+Cmd+Command+Q gives 1 + 4 = 5, and a repeated
        // modifier adds nothing.
        int32_t mask;
        // The letter in lower case, or 0 when no key could be read.
        int32_t key;
        bool logged;
    };
    // The last two fail in different ways: "Ctrl+Foo" leaves neither mask nor key, while
    // "A+Ctrl++" keeps the key it read before the bad token.
    for (const Parsed& p : {Parsed{"Ctrl+Alt+X", 6, 'x', false}, Parsed{"Ctrl+Ctrl+A", 4, 'a', false},
                            Parsed{"Shift+Cmd+Command+Q", 5, 'q', false}, Parsed{"Ctrl+Foo", 0, 0, true},
                            Parsed{"A+Ctrl++", 0, 'a', true}})
    {
        SCOPED_TRACE(p.text);
        // Empties the capture so that the count below belongs to this text alone.
        log.Clear();
        AccessibilityShortcut shortcut{p.text, nullptr, 0, 0};
        shortcut.Parse();
        EXPECT_EQ(shortcut.mModifiers, p.mask);
        EXPECT_EQ(shortcut.mKey, p.key);
        EXPECT_EQ(log.LineCount() == 1, p.logged);
    }
    // The capture is cleared only at the head of each round, so the message of the last text is
    // still there.
    EXPECT_TRUE(log.HasMessage("common", CLog::kError, " : invalid token while parsing A+Ctrl++ as a shorcut string"));

    // 6 is 4 + 2, hence Ctrl and Alt, and the capital key comes out small.
    EXPECT_EQ(MakeShortcutString(6, 'X'), "Ctrl+Alt+x");
    // 7 sets the three modifiers, which are written in the fixed order Ctrl, Shift, Alt; the extra
    // 8 has no name and is dropped.
    EXPECT_EQ(MakeShortcutString(7 | 8, 'S'), "Ctrl+Shift+Alt+s") << "other bits are ignored";
    // 0x61 is the code of "a"; the high bits of the key code don't reach the text.
    EXPECT_EQ(MakeShortcutString(0, 0x10000061), "a") << "the lowest byte";
    log.Clear();
    // Without a key there is no shortcut, even with a modifier set: the result is empty and the
    // code is logged.
    EXPECT_EQ(MakeShortcutString(2, 0), "");
    EXPECT_TRUE(log.HasMessage("common", CLog::kError, "0 : Invalid key code, cannot create a shortcut string"));

    // A declared text and a key press must end in the same spelling, because shortcuts are found
    // by comparing texts.
    EXPECT_EQ(NormalizeShortcutString("Ctrl+Alt+X"), MakeShortcutString(6, 'X'));
    EXPECT_EQ(NormalizeShortcutString(""), "");
}

} // namespace
