// The preparatory sections: constant entries and their rules, predefined styles with derived
// styles and conditions, and the styles of an included file living only while it is built.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include <tuple>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
using PlainBuilder = TestBuilder;

// Default source handed to ExpectLocatedText. Cases whose error is raised elsewhere, such as in
// ArithmeticExpression.h or XMLUtils, pass their own source instead.
constexpr const char* kBuilderSource = "jucecorvanelib/src/DeclarativeUI/UIBuilder";

/// `error` as the builder's thrower gives it, or "no error" when `expected` is "no error".
void ExpectBuilderError(const std::string& error, const std::string& expected,
                        const char* source = kBuilderSource)
{
    // An accepted case has no location to match, so its text is compared whole. If an error turns
    // up instead, the failure prints that error.
    if (expected == "no error")
        EXPECT_EQ(error, expected);
    else
        ExpectLocatedText(error, expected, source);
}

// Each test gets a fresh root and a fresh builder for slot 0, so constants and styles never carry
// over between tests. Within one test they do, which is why several loops below clear or overwrite
// entries.
class UIBuilderSections : public ::testing::Test
{
protected:
    // The resources folder is set on a singleton, so it applies to the whole process and stays set
    // after the test.
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
        // Tests whose document needs other dimensions resize the root before they call BuildUI.
        mRoot.setSize(300, 200);
    }
    // The order of these three members matters. JUCE must be up before the first component exists
    // and go down after the last one. mBuilder takes the address of mRoot, so it comes after it
    // and is destroyed before it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    PlainBuilder mBuilder{nullptr, nullptr, &mRoot, 0};
};

/// A preset manager with an instrument list and a sound-design switch.
class FakePresetManager : public IPresetManager
{
public:
    // A null pointer stands for a manager without a list. Otherwise the pointer leads into this
    // object, so it is valid only while the fake lives.
    const std::vector<std::string>* GetInstrumentList() const override { return mHasList ? &mInstruments : nullptr; }
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    // BuiltInConstantsFromThePresetManager expects INSTRUMENTS_NB to be 4 with these three
    // entries, one more than the list's size. Changing the list changes that number.
    std::vector<std::string> mInstruments{"0", "12", "47"};
    bool mHasList = true;
    bool mSoundDesign = true;
};

/// Its "messagemanager" (slot 10) is a plain component under the element's "parent".
class ManagerBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    // Accepts every element, so no shared component fails because of this builder. Only
    // "messagemanager" creates something.
    bool AcceptSharedComponent(const XmlNode* element) override
    {
        if (XmlName(element) != "messagemanager")
            return true;
        // The tests look the component up by this exact name, with the space.
        mMessageManager = std::make_unique<SmartComponent>("Message Manager");
        // Only the parent's name is kept here; the component is not looked up yet. A wrong name
        // therefore shows up later in the build, as "Couldn't find component nosuch (parent of
        // messagemanager)".
        mMessageManagerParent = std::string(AttributeText(FindAttribute("parent", element, nullptr)));
        return true;
    }
};

/// Slot 10 refuses the shared components named in `mRefused`.
class RefusingBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    // Names are matched exactly, and with an empty set everything is accepted.
    bool AcceptSharedComponent(const XmlNode* element) override
    {
        return mRefused.count(std::string(XmlName(element))) == 0;
    }
    // Must be filled before the build, because the slot is asked while the shared components are
    // being read.
    std::set<std::string> mRefused;
};

// Builds one document that uses constants, styles, conditions and an include together, then checks
// both the components and what is left in the shared tables.
TEST_F(UIBuilderSections, ConstantsStylesAndIncludedStylesBuildTheTree)
{
    // Everything below reads what this build leaves behind, so a failure ends the test here and
    // prints the builder's own error.
    ASSERT_TRUE(mBuilder.BuildUI(kUIBuilderData + "uibuilder/sections.xml", "", "", false, nullptr)) << mBuilder.GetLastError();
    const SShared& shared = mBuilder.GetShared();
    EXPECT_EQ(shared.mDoubleConstants.at("CELL"), 20.0);
    EXPECT_EQ(shared.mDoubleConstants.at("WIDE"), 50.0) << "the included constants file";
    // JUCE colours are written alpha first: ff is the opaque alpha, then 10, 20 and 30 are red,
    // green and blue.
    EXPECT_EQ(shared.mColorConstants.at("INK"), juce::Colour(0xff102030));
    EXPECT_EQ(shared.mDoubleConstants.at("__HOSTED__"), 1.0) << "hosted until the owner says otherwise";
    EXPECT_EQ(shared.mStringConstants.at("PRODUCT_NAME"), GetInstrumentName(kProductInstrumentId, true));

    // Bounds are x, y, width, height, relative to the parent component. With CELL at 20, the
    // height 40 of "cell_big" agrees with the CELL*2 that style Big holds. "local" and
    // "local_tall" differ only in height, 2 against 3.
    const std::map<std::string, juce::Rectangle<int>> expected = {{"cell_small", {4, 4, 20, 20}},
                                                                  {"cell_big", {28, 4, 20, 40}},
                                                                  {"generic", {0, 0, 7, 7}},
                                                                  {"styled", {0, 150, 50, 10}},
                                                                  {"local", {1, 1, 2, 2}},
                                                                  {"local_tall", {1, 1, 2, 3}}};
    for (const auto& [name, bounds] : expected)
    {
        // The null check has to stop the test, since the next line dereferences the pointer.
        SmartComponent* c = mBuilder.FindComponent(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->getBounds(), bounds) << name;
    }
    EXPECT_EQ(shared.mPredefinedStyles.count("Big"), 1u);
    EXPECT_EQ(shared.mPredefinedStyles.count("Hidden"), 0u) << "a false condition declares nothing";
    EXPECT_EQ(shared.mPredefinedStyles.count("Local"), 0u) << "an included file's styles end with it";
    EXPECT_EQ(shared.mPredefinedStyles.count("LocalTall"), 0u) << "and so does a style it derived";
    // A stored style keeps its expressions as text, so h reads CELL*2 and not 40. It carries no
    // title attribute; its name is the key in the map.
    const XmlNode* big = shared.mPredefinedStyles.at("Big");
    EXPECT_EQ(FindAttribute("title", big, nullptr), nullptr);
    EXPECT_EQ(AttributeText(FindAttribute("h", big, nullptr)), "CELL*2");
    EXPECT_EQ(AttributeText(FindAttribute("w", big, nullptr)), "CELL");
}

// Checks the same document twice over: first the bounds of its components, then the pixels they
// paint into an image.
TEST_F(UIBuilderSections, FixtureGuiPaintsEachColourAtItsBounds)
{
    // The width of 400 gives four cells of 100 each, which the bounds and the sampled points below
    // rely on.
    mRoot.setSize(400, 200);
    ASSERT_TRUE(mBuilder.BuildUI(kUIBuilderData + "uibuilder/fixture_gui.xml", "", "", false, nullptr)) << mBuilder.GetLastError();
    const char* colours[] = {"#FFFF0000", "#FF00FF00", "#FF0000FF", "#FFFFFF00"};
    for (int i = 0; i < 4; ++i)
    {
        SmartComponent* cell = mBuilder.FindComponent(std::string("cell ") + colours[i]);
        ASSERT_NE(cell, nullptr) << i;
        // Cell 2, for example, starts at x = 200. Each cell begins at y = 40 and is 160 high, so
        // it ends at the root's lower edge, 200.
        EXPECT_EQ(cell->getBounds(), juce::Rectangle<int>(i * 100, 40, 100, 160)) << i;
    }
    EXPECT_EQ(mBuilder.FindComponent("marker")->getBounds(), juce::Rectangle<int>(350, 120, 4, 4));
    EXPECT_EQ(mBuilder.FindComponent("local")->getParentComponent(), mBuilder.FindComponent("styled"));
    EXPECT_EQ(mBuilder.GetShared().mPredefinedStyles.count("Local"), 0u);

    // The software image type keeps the pixels in ordinary memory, so reading them back does not
    // depend on the platform's native image format. The image starts out cleared.
    juce::Image image(juce::Image::ARGB, 400, 200, true, juce::SoftwareImageType());
    {
        // The graphics context lives in its own scope, so it is finished before the image is saved
        // and sampled.
        juce::Graphics g(image);
        mRoot.paintEntireComponent(g, true);
    }
    // The picture is only there to be looked at after a run. Nothing compares it, and it is left
    // in the temporary folder.
    const juce::File out =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("uibuilder_fixture_gui.png");
    // A JUCE FileOutputStream appends to a file that exists. Without the deletion, a second run
    // would put its picture behind the old one's bytes.
    out.deleteFile();
    {
        // The stream closes at the end of this scope, which flushes what it still buffers.
        juce::FileOutputStream stream(out);
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    const uint32_t expected[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int i = 0; i < 4; ++i)
    {
        // Each cell is sampled inside and close to its upper left corner. For i = 3 the points are
        // (350, 100) and (302, 42). The marker covers rows 120 to 123 from x = 350, so the first
        // point lies above it.
        EXPECT_EQ(image.getPixelAt(i * 100 + 50, 100), juce::Colour(expected[i])) << i;
        EXPECT_EQ(image.getPixelAt(i * 100 + 2, 42), juce::Colour(expected[i])) << "cell " << i << " corner";
    }
    // Row 20 lies above the cells, which start at row 40, so the root's own background shows.
    EXPECT_EQ(image.getPixelAt(200, 20), juce::Colour(0xFF101010u)) << "the root above the cells";
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xFFFFFFFFu)) << "the included file's component";
    EXPECT_EQ(image.getPixelAt(395, 5), juce::Colour(0xFF00FFFFu)) << "the fixture widget";
    auto* knob = dynamic_cast<FixtureWidget*>(mBuilder.FindComponent("knob"));
    ASSERT_NE(knob, nullptr);
    // With four items the last index is 3, and 0.5 * 3 = 1.5; the widget is expected to land on
    // item 2.
    mBuilder.mTable.SetValue(kFakeDiscreteId, 0.5f);
    EXPECT_EQ(knob->GetValue(), 2) << "the fake parameter's item reaches the widget";
    // Removes the widgets while the builder and its parameter table still exist. Left in place
    // they would outlive both, because mBuilder is destroyed before mRoot.
    mRoot.DeleteAllChildren();
}

// Follows a value through each route a widget has: slot to model, signal to another widget, model
// to widget, and a rebind to another parameter. It ends with a colour set through a slot and seen
// in the painting.
TEST_F(UIBuilderSections, FixtureWidgetSignalsSlotsAndParameterBinding)
{
    mRoot.setSize(40, 10);
    ASSERT_TRUE(mBuilder.BuildUI(kUIBuilderData + "uibuilder/fixture_widget.xml", "", "", false, nullptr))
        << mBuilder.GetLastError();
    // Gives null both when the name is unknown and when the component is of another type. The
    // assertion below checks all four widgets at once.
    const auto widget = [&](const char* name) { return dynamic_cast<FixtureWidget*>(mBuilder.FindComponent(name)); };
    FixtureWidget* w = widget("w");
    FixtureWidget* gain = widget("gain");
    FixtureWidget* label = widget("label");
    FixtureWidget* free = widget("free");
    ASSERT_TRUE(w && gain && label && free);
    // On the scale used below, where 80 is stored as 0.8, a value of 25 corresponds to 0.25 in the
    // model.
    EXPECT_EQ(gain->GetValue(), 25) << "read from the model when bound";

    // Links w to free, so the single slot call on w below must change both widgets.
    SignalConnector connector(w, free);
    ASSERT_TRUE(connector.Connect("FixtureValueChanged", "SetFixtureValue"));
    SignalSlotEntry slot;
    ASSERT_TRUE(w->GetSlot("SetFixtureValue", slot));
    // boost::any_cast asks for the exact stored type and throws on any other, so this signature
    // has to match the slot's int parameter.
    boost::any_cast<std::function<void(int)>>(slot.value)(3);
    // The steps run from 0 to 3, so step 3 is 3 / 3 = 1.0 in the normalized model value.
    EXPECT_FLOAT_EQ(mBuilder.mTable.Find(kFakeDiscreteId)->mValue, 1.0f) << "step 3 of 4";
    EXPECT_EQ(w->GetValue(), 3);
    EXPECT_EQ(free->GetValue(), 3) << "through the int signal";

    // Called directly instead of through a slot, the setter still has to write the model: 80
    // becomes 0.8.
    gain->SetFixtureValue(80);
    EXPECT_FLOAT_EQ(mBuilder.mTable.Find(kFakeContinuousId)->mValue, 0.8f);
    EXPECT_EQ(gain->GetValue(), 80);
    label->SetFixtureValue(42);
    // This value is read from the widget's first parameter controller, as text instead of a
    // normalized number.
    EXPECT_EQ(label->GetParameterControllerAt(0).GetDataText(), "42");
    EXPECT_EQ(label->GetValue(), 42);

    // Slot 2: after a rebind the widget follows its new parameter only.
    w->SetParamIdAt(0, kFakeContinuousId);
    // The counter is read after the rebind, so an update caused by the rebind itself does not
    // count. From here a change of the old parameter must leave it unchanged.
    const int updates = w->mModelUpdates;
    mBuilder.mTable.SetValue(kFakeDiscreteId, 0.0f);
    EXPECT_EQ(w->mModelUpdates, updates);
    mBuilder.mTable.SetValue(kFakeContinuousId, 0.1f);
    // On the new parameter's scale 0.1 is 10, which also shows that the widget no longer counts in
    // four steps.
    EXPECT_EQ(w->GetValue(), 10);

    // Paints the whole root into a new image on every call, so a colour from an earlier painting
    // cannot be mistaken for the current one. Row 5 is the middle of the 10 pixel height.
    const auto paintedAt = [&](int x)
    {
        juce::Image image(juce::Image::ARGB, 40, 10, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        mRoot.paintEntireComponent(g, true);
        return image.getPixelAt(x, 5);
    };
    EXPECT_EQ(paintedAt(5), juce::Colour(0xFF00FF00u));
    ASSERT_TRUE(w->GetSlot("SetFixtureColour", slot));
    // This slot takes its text by const reference, and the cast must name exactly that signature.
    boost::any_cast<std::function<void(const std::string&)>>(slot.value)("#FFFF0000");
    EXPECT_EQ(paintedAt(5), juce::Colour(0xFFFF0000u));
    mRoot.DeleteAllChildren();
}

// Checks which built-in constants exist for which slot and manager state, then that a build clears
// the manager's pending mark.
TEST_F(UIBuilderSections, BuiltInConstantsFromThePresetManager)
{
    FakePresetManager manager;
    struct Case
    {
        uint32_t slot;
        bool hasList;
        bool soundDesign;
        double instruments; // -1: not set
        double soundDesignMode;
    };
    // The first two rows differ in the manager, the last in the slot. With the same list, slot 1
    // gets no INSTRUMENTS_NB, while slot 0 does.
    const Case cases[] = {
        {0, true, true, 4.0, 1.0},
        {0, false, false, -1.0, 0.0},
        {1, true, true, -1.0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        manager.mHasList = c.hasList;
        manager.mSoundDesign = c.soundDesign;
        // A new builder for each row keeps INSTRUMENTS_NB of the first row from still being there
        // in the second, where it must be absent.
        PlainBuilder builder(&manager, nullptr, &mRoot, c.slot);
        // There is no section to read here, so what the shared table holds afterwards comes from
        // the built-in constants alone.
        ASSERT_TRUE(builder.BuildConstantsAndMacrosNode(nullptr, true));
        const ConstantsTable& constants = builder.GetShared().mDoubleConstants;
        EXPECT_EQ(constants.count("INSTRUMENTS_NB") ? constants.at("INSTRUMENTS_NB") : -1.0, c.instruments);
        // The two counts come as a pair: VARIATIONS_NB is there exactly when INSTRUMENTS_NB is.
        // Its expected value is computed from the same list the builder was given.
        if (c.instruments > 0)
            EXPECT_EQ(constants.at("VARIATIONS_NB"), CountInstrumentVariationEntries(manager.mInstruments));
        else
            EXPECT_EQ(constants.count("VARIATIONS_NB"), 0u);
        // Present in every row, as 1 or 0, so a document can test it without knowing whether it
        // was declared.
        EXPECT_EQ(constants.at("SOUND_DESIGN_MODE"), c.soundDesignMode);
    }

    // The rebuild-pending mark is cleared by every build, even a failed one.
    PlainBuilder builder(&manager, nullptr, &mRoot, 0);
    // Set just before a build that is expected to fail, so that a mark cleared only on success
    // would be noticed.
    manager.SetGuiRebuildPending(true);
    EXPECT_FALSE(builder.BuildUI(kUIBuilderData + "uibuilder/none.xml", "", "", false, nullptr));
    EXPECT_FALSE(manager.IsGuiRebuildPending());
}

TEST_F(UIBuilderSections, TemplateFileRecreatesTheBuiltInConstants)
{
    // A value the reset must replace. Afterwards PW is 0 again instead of missing, which shows
    // that the built-in constants are created anew and not just erased.
    mBuilder.GetShared().mDoubleConstants["PW"] = 300.0;
    XmlFixture shared(R"(<sharedcomponents><template-xml-file filename="uibuilder/templates_file.xml"/></sharedcomponents>)");
    ASSERT_TRUE(mBuilder.BuildSharedComponentsNode(shared.Root()));
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.at("PW"), 0.0);
    // If the reset came after the file's own constants were read, this one would be lost and at()
    // would throw.
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.at("FROM_TEMPLATES"), 3.0) << "read after the reset";
}

// Builds one document for slot 1 and then for slot 0, because only the latter may change the
// application's window colours.
TEST_F(UIBuilderSections, LookAndFeelMessageManagerAndOpenGLBackground)
{
    // The colours belong to a singleton shared by the whole process, so the old values are kept
    // here and put back below.
    const juce::Colour background = AColour::Instance().GetColour(kColourWindowBg);
    const juce::Colour title = AColour::Instance().GetColour(kColourWindowTitleBg);
    // A known starting colour, different from the 0xFF123456 of the document, so an unwanted
    // change by the slot GUI would be visible.
    AColour::Instance().SetColour(kColourWindowBg, juce::Colours::black);
    {
        ManagerBuilder slotGui(nullptr, nullptr, &mRoot, 1);
        ASSERT_TRUE(slotGui.BuildUI(kUIBuilderData + "uibuilder/lookandfeel.xml", "", "", false, nullptr))
            << slotGui.GetLastError();
        EXPECT_EQ(AColour::Instance().GetColour(kColourWindowBg), juce::Colours::black) << "a slot GUI leaves it";
        // Both builders fill the same root. It has to be emptied, or the second build would add to
        // the first one's components.
        mRoot.DeleteAllChildren();
    }
    ManagerBuilder builder(nullptr, nullptr, &mRoot, 0);
    ASSERT_TRUE(builder.BuildUI(kUIBuilderData + "uibuilder/lookandfeel.xml", "", "", false, nullptr)) << builder.GetLastError();
    EXPECT_EQ(AColour::Instance().GetColour(kColourWindowBg), juce::Colour(0xFF123456u));
    EXPECT_EQ(AColour::Instance().GetColour(kColourWindowTitleBg), juce::Colour(0xFF654321u)) << "the constants file's";
    // Restored before the assertion on the message manager, which could end the test early and
    // leave the changed colours to later tests.
    AColour::Instance().SetColour(kColourWindowBg, background);
    AColour::Instance().SetColour(kColourWindowTitleBg, title);
    EXPECT_EQ(builder.GetShared().mDoubleConstants.at("FROM_FILE"), 2.0);
    EXPECT_EQ(builder.GetOpenGLBackgroundName(), "backdrop");

    SmartComponent* backdrop = builder.FindComponent("backdrop");
    SmartComponent* manager = backdrop->GetChild("Message Manager", false);
    ASSERT_NE(manager, nullptr) << "handed to its parent";
    // JUCE paints children in index order, so the last index is the one in front.
    EXPECT_EQ(backdrop->getIndexOfChildComponent(manager), backdrop->getNumChildComponents() - 1) << "on top";
    EXPECT_TRUE(manager->isVisible());
    mRoot.DeleteAllChildren();

    // The same builder type with a document whose "messagemanager" names a parent that does not
    // exist.
    ManagerBuilder missing(nullptr, nullptr, &mRoot, 0);
    EXPECT_FALSE(missing.BuildUI(kUIBuilderData + "uibuilder/manager_missing.xml", "", "", false, nullptr));
    ExpectLocatedText(missing.GetLastError(),
                      "[XML] Error on parse file uibuilder/manager_missing.xml : Couldn't find component nosuch "
                      "(parent of messagemanager)",
                      kBuilderSource);
    // The components are already built when the parent is looked up. A failed build therefore
    // leaves them in the root, and they must be removed just as after a successful one.
    EXPECT_NE(missing.FindComponent("kept"), nullptr);
    mRoot.DeleteAllChildren();
}

TEST_F(UIBuilderSections, SharedComponentsReadStylesAndIgnoreLaterObjects)
{
    // "dialog_midi_assign" is the reader's own: slot 10, which would refuse it, is not asked.
    RefusingBuilder builder(nullptr, nullptr, &mRoot, 0);
    builder.mRefused = {"dialog_midi_assign"};
    ASSERT_TRUE(builder.BuildUI(kUIBuilderData + "uibuilder/shared.xml", "", "", false, nullptr)) << builder.GetLastError();
    // Two components of the same 12 by 12 size, at different positions, must both be found after
    // the shared components have been read.
    EXPECT_EQ(builder.FindComponent("square")->getBounds(), juce::Rectangle<int>(0, 0, 12, 12));
    EXPECT_EQ(builder.FindComponent("filed")->getBounds(), juce::Rectangle<int>(3, 3, 12, 12));
    EXPECT_EQ(builder.GetShared().mTextTooltipManager, nullptr);
    mRoot.DeleteAllChildren();
}

// Calls the reader for the shared components directly, so the expected text has no "[XML] Error on
// parse file" prefix.
TEST_F(UIBuilderSections, ASharedComponentThatSlot10RefusesFails)
{
    RefusingBuilder builder(nullptr, nullptr, &mRoot, 0);
    // Both names are refused, yet only "nosuch" fails. "dialog_midi_assign" is handled by the
    // reader before the slot would be asked.
    builder.mRefused = {"nosuch", "dialog_midi_assign"};
    const std::pair<const char*, const char*> cases[] = {
        {"<dialog_midi_assign/>", "no error"},
        {"<nosuch/>", "sharedcomponent - Node not existing nosuch"},
    };
    for (const auto& [element, error] : cases)
    {
        SCOPED_TRACE(element);
        XmlFixture shared(std::string("<sharedcomponents>") + element + "</sharedcomponents>");
        ExpectBuilderError(ErrorOf([&] { builder.BuildSharedComponentsNode(shared.Root()); }), error);
    }
}

// The last argument of BuildUI can supply components from outside. Each document is built once
// without them, to show that it does fail, and once with them.
TEST_F(UIBuilderSections, GivenComponentsLeaveTheDocumentsActionsAndMessageManagerUnread)
{
    // Each document fails on its actions or on its message manager's parent when they are read.
    const std::pair<const char*, const char*> cases[] = {
        {"uibuilder/actions_unknown.xml", " : Actions - Node not existing nosuch-action title = a"},
        {"uibuilder/manager_missing.xml", " : Couldn't find component nosuch (parent of messagemanager)"},
    };
    // Declared outside the loop, so the document behind the node outlives the builders that read
    // it. PW and PH are constants the build must have declared by the time this element is read.
    XmlFixture given(R"(<components x="0" y="0" w="PW" h="PH"><smartcomponent title="given" x="0" y="0" w="1" h="1"/></components>)");
    for (const auto& [file, error] : cases)
    {
        SCOPED_TRACE(file);
        {
            ManagerBuilder builder(nullptr, nullptr, &mRoot, 0);
            EXPECT_FALSE(builder.BuildUI(kUIBuilderData + file, "", "", false, nullptr));
            // The message is the common prefix, the file name as passed and the tail from the
            // table. For the first row it starts "[XML] Error on parse file
            // uibuilder/actions_unknown.xml : Actions".
            ExpectLocatedText(builder.GetLastError(), std::string("[XML] Error on parse file ") + file + error,
                              kBuilderSource);
            // The failed build may have left components behind, and the second build uses the same
            // root.
            mRoot.DeleteAllChildren();
        }
        ManagerBuilder builder(nullptr, nullptr, &mRoot, 0);
        EXPECT_TRUE(builder.BuildUI(kUIBuilderData + file, "", "", false, given.Root())) << builder.GetLastError();
        EXPECT_NE(builder.FindComponent("given"), nullptr);
        // Searched from the root, so a message manager placed under any other parent would be
        // found too.
        EXPECT_EQ(mRoot.GetChild("Message Manager", true), nullptr);
        mRoot.DeleteAllChildren();
    }
}

// Runs single constant entries through BuildConstantEntry and compares the error text, then checks
// what the accepted ones declared.
TEST_F(UIBuilderSections, ConstantEntryRules)
{
    struct Case
    {
        const char* entry;
        const char* error; // "no error" when the entry is accepted
        const char* source = kBuilderSource;
    };
    // All rows share one builder, so accepted names pile up and must differ from each other. Row
    // order matters only where a name exists already: A does, before the loop. Its two rows show
    // that ignore-if-exists takes "1", while "true" does not switch it on and the duplicate is an
    // error.
    const Case cases[] = {
        {R"(<double name="9lives" value="1"/>)", "Constants can't begin with a '-' or a number: 9lives"},
        {R"(<double name="-x" value="1"/>)", "Constants can't begin with a '-' or a number: -x"},
        {R"(<double name="" value="1"/>)", "Constants can't begin with a '-' or a number: "},
        {R"(<double name="x-9" value="1"/>)", "no error"},
        {R"(<double name="${NAMEREF}" value="1"/>)", "no error"}, // the name as written, not substituted
        {R"(<double value="1"/>)", "Attribute (name) required not defined"},
        {R"(<color name="C"/>)", "Attribute (value) required not defined"},
        {R"(<double name="D"/>)", "Attribute (value) required not defined"},
        {R"(<string name="Q"/>)", "Attribute (value) required not defined"},
        {R"(<string name="MY_BLOCK_IDX_X" value="a"/>)",
         "Constant MY_BLOCK_IDX_X conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {R"(<double name="A" value="2" ignore-if-exists="1"/>)", "no error"},
        {R"(<double name="PD" param="4"><v val="GAP*2"/><v val="1"/><v val="2"/><v val="3"/></double>)",
         "no error"},
        {R"(<string name="PS" param="4"><v val="first"/><v val="b"/><v val="c"/><v val="d"/></string>)",
         "no error"},
        {R"(<double name="PX" param="4"><v val="0"/><v val="1"/><v val="2"/></double>)",
         "Number of values node of constant PX doesn't match with nb of discrete values of param P4 : 3 vs "
         "4 "},
        {R"(<double name="PY" param="4"><v/></double>)", "Attribute (val) required not defined"},
        // The current item's value is evaluated during the walk, before the count is checked.
        {R"(<double name="PZ" param="4"><v val="NOPE"/><v val="1"/></double>)",
         "Unknown constant: NOPE in expression:\nNOPE\n^\n", "ArithmeticExpression.h"},
        // A continuous parameter has no items: no child, and the value 0 or the empty text.
        {R"(<double name="PC" param="5"/>)", "no error"},
        {R"(<string name="SC" param="5"/>)", "no error"},
        {R"(<double name="A" value="2" ignore-if-exists="true"/>)", "Double constant A already exists !",
         "jucecorvanelib/src/Utils/XMLUtils"},
    };
    // The table relies on these three: A for the duplicate rows, GAP for the expression in PD, and
    // NAMEREF for the name that must not be substituted.
    mBuilder.GetShared().AddDoubleConstant("A", 1.0, false);
    mBuilder.GetShared().AddDoubleConstant("GAP", 3.0, false);
    mBuilder.GetShared().AddStringConstant("NAMEREF", "sub", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        XmlFixture xml(c.entry);
        ExpectBuilderError(ErrorOf([&] { mBuilder.BuildConstantEntry(xml.Root()); }), c.error, c.source);
    }
    // NAMEREF holds "sub", so a substituted name would have been stored under that key instead.
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.count("${NAMEREF}"), 1u);
    // The entry with the empty name was refused and must not have left a constant behind.
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.count(""), 0u);
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.at("A"), 1.0) << "ignore-if-exists keeps the value";
    // The current item is the first of the four, the same one that gives PS its text. GAP is 3, so
    // GAP*2 gives 6.
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.at("PD"), 6.0) << "the current item's value, evaluated";
    EXPECT_EQ(mBuilder.GetShared().mStringConstants.at("PS"), "first");
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.at("PC"), 0.0);
    EXPECT_EQ(mBuilder.GetShared().mStringConstants.at("SC"), "");

    // "__SIZE__" reads the size parameter once and declares nothing.
    for (const char* size : {R"(<string name="__SIZE__" param="7"/>)", R"(<string name="__SIZE__" param="8"/>)"})
    {
        XmlFixture xml(size);
        mBuilder.BuildConstantEntry(xml.Root());
    }
    // The second element names parameter 8, but the first one has already settled both the id and
    // the text.
    EXPECT_EQ(mBuilder.GetShared().mSizeParamId, 7);
    EXPECT_EQ(mBuilder.GetShared().mSizeValueText, "V7");
    EXPECT_EQ(mBuilder.GetShared().mStringConstants.count("__SIZE__"), 0u);

    // The capture has to exist before the call whose message it should see.
    LogCapture log({"gui"});
    XmlFixture integer(R"(<integer name="N" value="1"/>)");
    // An unknown kind of entry does not throw like the refused entries above: it returns false and
    // logs an error. That lets a section carry on with the entries after it.
    EXPECT_FALSE(mBuilder.BuildConstantEntry(integer.Root()));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "[XML] Constants Node not existing integer title = N"));

    // In a section the entries after it are still declared, and the section reports the failure.
    XmlFixture section(R"(<constants><double name="BEFORE" value="1"/><integer name="M" value="1"/>)"
                       R"(<double name="AFTER" value="2"/><string name="LATER" value="s"/></constants>)");
    // M fails between BEFORE and AFTER. The checks below want the entries on both sides, so
    // neither stopping at the failure nor undoing earlier entries would pass.
    EXPECT_FALSE(mBuilder.BuildConstantsAndMacrosNode(section.Root(), false));
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.count("BEFORE"), 1u);
    EXPECT_EQ(mBuilder.GetShared().mDoubleConstants.count("AFTER"), 1u);
    EXPECT_EQ(mBuilder.GetShared().mStringConstants.count("LATER"), 1u);
}

TEST_F(UIBuilderSections, TheBlockSelectorsNameIsReservedByTheSyntaxVersion)
{
    struct Case
    {
        bool version2;
        const char* name;
        const char* error;
    };
    // In version 1 a name is refused when it contains BLOCK_IDX, as MY_BLOCK_IDX_X does, and also
    // when it is itself a piece of it, like BLOCK or IDX. BLOCKS is neither. In version 2 only the
    // exact name is reserved, and the message differs.
    const Case cases[] = {
        {false, "MY_BLOCK_IDX_X", "Constant MY_BLOCK_IDX_X conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {false, "BLOCK", "Constant BLOCK conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {false, "IDX", "Constant IDX conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {false, "BLOCKS", "no error"},
        {true, "MY_BLOCK_IDX_X", "no error"},
        {true, "BLOCK", "no error"},
        {true, "BLOCK_IDX", "Constant BLOCK_IDX is reserved by ParamBlockSelector."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.version2 ? ", version 2" : ", version 1"));
        // The flag is set directly in the shared state, so no document with a version has to be
        // loaded.
        mBuilder.GetShared().mParsedConstantReferences = c.version2;
        // The names repeated for version 2 were refused in version 1 and so never declared. No
        // name is accepted twice by this shared builder.
        XmlFixture xml(std::string(R"(<string name=")") + c.name + R"(" value="a"/>)");
        ExpectBuilderError(ErrorOf([&] { mBuilder.BuildConstantEntry(xml.Root()); }), c.error);
    }
    mBuilder.GetShared().mParsedConstantReferences = false;
}

TEST_F(UIBuilderSections, TemplateFileTexts)
{
    // The first file does not exist. The second can be read, but holds no "templates" node, and
    // gets a text of its own.
    const std::pair<const char*, const char*> cases[] = {
        {"uibuilder/nosuch_templates.xml", "template-xml-file: File uibuilder/nosuch_templates.xml not found"},
        {"uibuilder/instrument_gui.xml", "template-xml-file: No node templates found"},
    };
    for (const auto& [file, error] : cases)
    {
        SCOPED_TRACE(file);
        XmlFixture shared(std::string(R"(<sharedcomponents><template-xml-file filename=")") + file +
                          R"("/></sharedcomponents>)");
        ExpectBuilderError(ErrorOf([&] { mBuilder.BuildSharedComponentsNode(shared.Root()); }), error);
    }
}

TEST_F(UIBuilderSections, IncludedFilesPassTheLetterCaseCheckWhenItIsOn)
{
    // The using declaration makes LoadXmlFileWithSameSyntax callable from the test, which needs
    // the loader alone and no complete build.
    struct LoadingBuilder : PlainBuilder
    {
        using PlainBuilder::PlainBuilder;
        using UIBuilder::LoadXmlFileWithSameSyntax;
    } builder{nullptr, nullptr, &mRoot, 0};
    CorvaneImageManager& images = CorvaneImageManager::GetInstance();
    struct CaseCheckOff
    {
        // The switch sits in a singleton. The destructor turns it off however the test ends, so
        // later tests do not run with the check on.
        ~CaseCheckOff() { CorvaneImageManager::GetInstance().SetCaseCheckEnabled(false); }
    } restore;
    const std::string missing = kUIBuilderData + "uibuilder/Nosuch.xml";
    // With the check off, the missing file is noticed only when it is read.
    ExpectBuilderError(ErrorOf([&] { builder.LoadXmlFileWithSameSyntax(missing); }), "Failed to read file " + missing);
    images.SetCaseCheckEnabled(true);
    // With the check on, the same path is stopped earlier, by the checker and with its text. The
    // read error no longer appears.
    ExpectLocatedText(ErrorOf([&] { builder.LoadXmlFileWithSameSyntax(missing); }),
                      "Internal error: path doesn't exist: " + missing, "jucecorvanelib/src/CaseChecker");
    // An existing file written in the right case must still load, so the check does not refuse
    // everything.
    EXPECT_EQ(ErrorOf([&] { builder.LoadXmlFileWithSameSyntax(kUIBuilderData + "uibuilder/instrument_gui.xml"); }),
              "no error");
}

// Covers how an "if" turns a double into a condition, in the plain form and with
// positive_or_negative.
TEST_F(UIBuilderSections, PredefinedStylesConditionTruncatesTheValueWithoutOverflow)
{
    struct Case
    {
        double value;
        bool positiveOrNegative;
        const char* error;
        bool added;
    };
    constexpr const char* kNotBoolean = "<if>: constant must evaluate to 0 or 1.";
    // The value is cut towards zero before it is judged: 1.7 becomes 1 and holds, 0.9 becomes 0
    // and does not, in either form. 1e12 lies far beyond 2147483647, the largest int32. Converting
    // such a value or NaN to an int is undefined in C++, so these rows expect an error instead of
    // some arbitrary result.
    const Case cases[] = {
        {1.7, false, "no error", true},
        {0.9, false, "no error", false},
        {0.9, true, "no error", false},
        {-1.0, false, kNotBoolean, false},
        {-1.0, true, kNotBoolean, false},
        // Outside the int32 range and NaN: neither form holds, as in the template walk.
        {1e12, true, kNotBoolean, false},
        {1e30, false, kNotBoolean, false},
        {1e30, true, kNotBoolean, false},
        {std::numeric_limits<double>::quiet_NaN(), true, kNotBoolean, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + (c.positiveOrNegative ? " positive_or_negative" : ""));
        SShared& shared = mBuilder.GetShared();
        // P from the first row would otherwise still be there in the second, where it must be
        // absent.
        shared.mPredefinedStyles.clear();
        // Assigned through the map, because AddDoubleConstant would meet the V of the previous
        // row.
        shared.mDoubleConstants["V"] = c.value;
        // positive_or_negative is written with no content: being present is what selects the
        // second form.
        XmlFixture xml(std::string(R"(<s><if constant="V")") + (c.positiveOrNegative ? R"( positive_or_negative="")" : "") +
                       R"(><predefined-style title="P"/></if></s>)");
        ExpectBuilderError(ErrorOf([&] { mBuilder.BuildPredefinedStylesNode(xml.Root()); }), c.error);
        EXPECT_EQ(shared.mPredefinedStyles.count("P"), c.added ? 1u : 0u);
    }
}

TEST_F(UIBuilderSections, StyleRules)
{
    struct Case
    {
        const char* section;
        const char* error;
    };
    // A title "A:B" declares A derived from B, and B has to be declared earlier. In the first row
    // it comes after A, which is why it is not found. The last row shows that 3 is accepted once
    // positive_or_negative is given, where 2 without it is an error.
    const Case cases[] = {
        {R"(<s><predefined-style title="A:B"/><predefined-style title="B"/></s>)",
         "Style    B not found in predefined styles so A can't inherits from"},
        {R"(<s><predefined-style title="A"/><predefined-style title="A"/></s>)",
         "Style    A already found    in predefined styles"},
        {R"(<s><style title="A"/></s>)", "predefined-styles    - Node not existing    style"},
        {R"(<s><if constant="2"/></s>)", "<if>: constant must evaluate to 0 or 1."},
        {R"(<s><if/></s>)", "if: Attribute (constant) required not defined"},
        {R"(<s><if constant="3" positive_or_negative=""><predefined-style title="P"/></if></s>)", "no error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        // Styles of one row must not count as duplicates or bases in the next. The last row's P
        // remains and is checked after the loop, so that row has to stay last.
        mBuilder.GetShared().mPredefinedStyles.clear();
        XmlFixture xml(c.section);
        ExpectBuilderError(ErrorOf([&] { mBuilder.BuildPredefinedStylesNode(xml.Root()); }), c.error);
    }
    EXPECT_EQ(mBuilder.GetShared().mPredefinedStyles.count("P"), 1u);

    // Loops and arrays read a copy of their element per iteration, constants substituted.
    SShared& shared = mBuilder.GetShared();
    shared.mPredefinedStyles.clear();
    // Declared before the array that replaces it, whereas LN and LC are made by the loop itself.
    shared.AddStringConstant("ROW", "", false);
    XmlFixture loops(R"(<s>
        <for src="LN" in="1,2,3" src2="LC" in2="a,b,c"><predefined-style title="S_LN" w="LN" tag="LC"/></for>
        <array><replace src="ROW" from="1" to="2"/><predefined-styles><predefined-style title="R_ROW" h="ROW*10"/></predefined-styles></array>
        </s>)");
    ASSERT_EQ(ErrorOf([&] { mBuilder.BuildPredefinedStylesNode(loops.Root()); }), "no error");
    // The two lists are walked side by side: the first pass has LN = 1 and LC = a, the second 2
    // and b. Three styles result, not nine.
    for (const auto& [style, w, tag] : {std::tuple{"S_1", "1", "a"}, {"S_2", "2", "b"}, {"S_3", "3", "c"}})
    {
        ASSERT_EQ(shared.mPredefinedStyles.count(style), 1u) << style;
        EXPECT_EQ(AttributeText(FindAttribute("w", shared.mPredefinedStyles.at(style), nullptr)), w);
        EXPECT_EQ(AttributeText(FindAttribute("tag", shared.mPredefinedStyles.at(style), nullptr)), tag);
    }
    // The replacement works on the text. ROW*10 becomes "2*10" and is stored that way, not as 20.
    EXPECT_EQ(AttributeText(FindAttribute("h", shared.mPredefinedStyles.at("R_2"), nullptr)), "2*10");
    EXPECT_EQ(shared.mPredefinedStyles.count("R_1"), 1u);
    EXPECT_EQ(shared.mStringConstants.count("LN"), 0u) << "the loop's constants end with it";
    // One iteration, from 1 to 1, over an array that has no "predefined-styles" child to copy.
    XmlFixture noStyles(R"(<s><array><replace src="ROW" from="1" to="1"/><other/></array></s>)");
    ExpectLocatedText(ErrorOf([&] { mBuilder.BuildPredefinedStylesNode(noStyles.Root()); }),
                      "Node (predefined-styles) required not defined ",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
}
TEST_F(UIBuilderSections, ADerivedStyleHasTheBasesChildrenThenItsOwn)
{
    // Base has a nested child, so a copy that took only the first level would be noticed. The
    // attributes are on different styles and the child names are all distinct, which makes the
    // merged order readable.
    XmlFixture xml(R"(<s>
        <predefined-style title="Base" w="1"><a/><b><inner/></b></predefined-style>
        <predefined-style title="Derived:Base" h="2"><c/><d/></predefined-style>
        </s>)");
    ASSERT_EQ(ErrorOf([&] { mBuilder.BuildPredefinedStylesNode(xml.Root()); }), "no error");
    // Lists the direct children in document order and does not go deeper, so "inner" appears only
    // when "b" itself is passed.
    const auto childNames = [](const XmlNode* element)
    {
        std::vector<std::string> names;
        for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
            names.emplace_back(XmlName(child));
        return names;
    };
    const XmlNode* derived = mBuilder.GetShared().mPredefinedStyles.at("Derived");
    // Base's children come first and keep their order, followed by Derived's own.
    EXPECT_EQ(childNames(derived), (std::vector<std::string>{"a", "b", "c", "d"}));
    const XmlNode* copiedB = derived->first_node("b");
    ASSERT_NE(copiedB, nullptr);
    EXPECT_EQ(childNames(copiedB), std::vector<std::string>{"inner"}) << "the base's children are copied whole";
    // A node can have only one parent. Had the children been moved into Derived instead of copied,
    // Base would now be empty for the next style or component that uses it.
    EXPECT_EQ(childNames(mBuilder.GetShared().mPredefinedStyles.at("Base")), (std::vector<std::string>{"a", "b"}))
        << "the base keeps its own";
}
} // namespace
