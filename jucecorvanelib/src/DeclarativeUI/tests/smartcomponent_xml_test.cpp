// Reading an element from its GUI XML element: geometry, states, regions, flags and extra
// drawables, the texts of the failures, and a small authored panel built as the builder does.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/common/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/ElementTestTools.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "basictools/xml/XmlDocument.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/DrawableImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Each test starts with a fresh 300 x 200 parent, shared state and image folder. Within a test
// they are kept: a successful build stays a declared child of mParent, so the next build sees it
// as its previous sibling, and changes to mShared last until the test ends. The order of
// statements in a test therefore matters.
class SmartComponentXml : public ::testing::Test
{
protected:
    // The image manager singleton is dropped here and again in TearDown, so no instance carries
    // over from one test to the next while the resources folder moves to a new temporary tree.
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        CorvaneImageManager::DestroyInstance();
        // The 2:1 size is what the "scale" checks rely on, and the fill colour is the one
        // AuthoredPanel samples on the logo.
        WritePng(mTree.Path("wide.png"), 200, 100, juce::Colour(0xFF3060C0u));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can read it.
        std::ofstream(mTree.Path("mark.svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"12\" viewBox=\"0 0 24 12\">"
               "<rect x=\"0\" y=\"0\" width=\"24\" height=\"12\" fill=\"#000000\"/></svg>";
        // These numbers are the source of PW, FILL and the limits in the bounds messages for
        // elements built without an explicit parent.
        mParent.setBounds(0, 0, 300, 200);
    }
    void TearDown() override
    {
        // The children come from plain new in BuildNode and are deleted here, before the image
        // manager goes.
        mParent.DeleteAllChildren();
        CorvaneImageManager::DestroyInstance();
    }

    /// Builds one element under `parent` in the builder's order and returns it.
    SmartComponent& Build(const std::string& attributes, const std::string& name = "K",
                          const std::string& children = {}, SmartComponent* parent = nullptr)
    {
        // The document is kept for the whole test because BuildNode works on a node inside it. The
        // attribute and child strings are pasted in as they are, so a caller must escape XML
        // characters itself, as with "PW &gt; 100".
        mDocs.push_back(std::make_unique<XmlDocument>("<c " + attributes + ">" + children + "</c>", false, "test"));
        return BuildNode(mDocs.back()->GetFirstNode(), name, parent != nullptr ? *parent : mParent);
    }
    SmartComponent& BuildNode(const XmlNode* node, const std::string& name, SmartComponent& parent)
    {
        // Visibility is switched on before the attributes are read, so that "hide" or
        // "hide-if-hosted" can still switch it off.
        auto* c = new SmartComponent(name);
        c->setVisible(true);
        // The JUCE parent link comes first, so the parent's size is reachable while the attributes
        // are read. AddChild waits until afterwards, so the previous child is still the sibling
        // and not the new element itself.
        parent.addChildComponent(c);
        try
        {
            SmartComponent::GetSmartComponentAttribute(node, *c, mShared);
        }
        catch (...)
        {
            // The JUCE destructor takes the component out of its parent, and AddChild has not run
            // yet, so a failed build leaves no sibling behind for the builds that follow.
            delete c;
            throw;
        }
        parent.AddChild(c);
        return *c;
    }
    std::string Error(const std::string& attributes, const std::string& name = "K", const std::string& children = {})
    {
        // The returned text is what the tests compare. If the build succeeds, its element stays in
        // mParent like any other.
        return ErrorOf([&] { Build(attributes, name, children); });
    }

    // Declared first and so destroyed last: JUCE has to outlive the components held by the members
    // below.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SShared mShared;
    // The name shows up as "Parent : Panel" in the bounds messages.
    SmartComponent mParent{"Panel"};
    // Held through pointers so that a document keeps its address when the vector grows.
    std::vector<std::unique_ptr<XmlDocument>> mDocs;
};

} // namespace

// All cases share one parent, so a case that omits coordinates depends on the element built just
// before it. Failed builds do not count as siblings.
TEST_F(SmartComponentXml, Geometry)
{
    ExpectLocatedText(Error("y=\"0\" w=\"10\" h=\"10\""), "K: Attribute (x) required not defined",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    // With an empty name the "K: " prefix disappears from the message.
    ExpectLocatedText(Error("y=\"0\" w=\"10\" h=\"10\"", ""), "Attribute (x) required not defined",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    // A plain x wins over both alternatives: offset-x or center-x would have given something other
    // than 7.
    EXPECT_EQ(Build("x=\"7\" offset-x=\"5\" center-x=\"100\" y=\"0\" w=\"10\" h=\"10\"").getX(), 7);

    // after a sibling at (20, 10) of 30 x 40
    Build("x=\"20\" y=\"10\" w=\"30\" h=\"40\"", "Sibling");
    // The offset counts from the sibling's right edge: 20 + 30 + 5 = 55. The omitted y, w and h
    // are taken over from the sibling as 10, 30 and 40.
    EXPECT_EQ(Build("offset-x=\"5\"").getBounds(), juce::Rectangle<int>(55, 10, 30, 40));

    // The left edge is the centre less half the width: 100 - 40 / 2 = 80.
    EXPECT_EQ(Build("center-x=\"100\" y=\"0\" w=\"40\" h=\"10\"").getBounds(), juce::Rectangle<int>(80, 0, 40, 10));
    // FILL keeps the centre at 100, so the width is limited by the nearer parent edge: 100 to the
    // left and 100 to the right make 200, not the full 300.
    EXPECT_EQ(Build("center-x=\"100\" y=\"0\" w=\"FILL\" h=\"10\"").getBounds(), juce::Rectangle<int>(0, 0, 200, 10));
    // PW is the parent's width, so w = 300 - 20 = 280. FILL runs from y to the parent's bottom
    // edge: 200 - 20 = 180.
    EXPECT_EQ(Build("x=\"10\" y=\"20\" w=\"PW-20\" h=\"FILL\"").getBounds(), juce::Rectangle<int>(10, 20, 280, 180));

    // "scale" from the image size
    EXPECT_EQ(Build("bg-image=\"wide.png\" x=\"0\" y=\"0\" h=\"50\" w=\"scale\"").getBounds().getWidth(), 100);
    // The ratio works both ways: for a 200 x 100 image, h = 50 gives w = 100 above, and w = 50
    // gives h = 25 here.
    EXPECT_EQ(Build("bg-image=\"wide.png\" x=\"0\" y=\"0\" w=\"50\" h=\"scale\"").getBounds().getHeight(), 25);
    // With h scaled and w left out, the element takes the image's own 24 x 12.
    EXPECT_EQ(Build("bg-image=\"mark.svg\" x=\"0\" y=\"0\" h=\"scale\"").getBounds(), juce::Rectangle<int>(0, 0, 24, 12));
    // One side must be known to derive the other from the image ratio.
    ExpectLocatedText(Error("bg-image=\"wide.png\" x=\"0\" y=\"0\" w=\"scale\" h=\"scale\""),
                      "K: can't use 'scale' for both w and h.",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    ExpectLocatedText(Error("x=\"0\" y=\"0\" w=\"10\" h=\"scale\""),
                      "K: 'scale' is available only when using an image to deduce the size.",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    // Both sides are null but the height is the one reported, so it is checked before the width.
    // The next case needs a valid height to reach the width message.
    ExpectLocatedText(Error("x=\"0\" y=\"0\" w=\"0\" h=\"0\""),
                      "Height is negative or null for component K (h=0.000000)",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    ExpectLocatedText(Error("x=\"0\" y=\"0\" w=\"-2\" h=\"3\""),
                      "Width is negative or null for component K (w=-2.000000)",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    ExpectLocatedText(Error("bg-image=\"missing.png\" x=\"0\" y=\"0\""),
                      "Can't find background image missing.png for component K",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");

    // bounds checks against the parent, and values beyond an int with the check off
    ExpectLocatedText(Error("x=\"-1\" y=\"0\" w=\"10\" h=\"10\""),
                      "Position X is negative for component K (x=-1.000000)",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    ExpectLocatedText(Error("x=\"0\" y=\"-2\" w=\"10\" h=\"10\""),
                      "Position Y is negative for component K (y=-2.000000)",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    // The right edge is 295 + 10 = 305, beyond the parent's 300. The vertical case below does the
    // same with 190 + 20 = 210 against 200.
    ExpectLocatedText(
        Error("x=\"295\" y=\"0\" w=\"10\" h=\"10\""),
        "Horizontal Bounds Failure: K (x:295.000000,w:10.000000,right:305.000000) Parent : Panel (w:300)\n",
        "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    ExpectLocatedText(
        Error("x=\"0\" y=\"190\" w=\"10\" h=\"20\""),
        "Vertical Bounds Failure: K (y:190.000000,h:20.000000,bot:210.000000) Parent : Panel (h:200)\n",
        "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    // The attribute lifts the check for this element alone, so the same geometry that failed above
    // is accepted.
    EXPECT_EQ(Build("check-bounds=\"0\" x=\"295\" y=\"0\" w=\"10\" h=\"10\"").getRight(), 305);
    // This turns the check off for the rest of the test. Otherwise the negative x below would be
    // reported as a negative position and not reach the int range check.
    mShared.mCheckBounds = false;
    // The expected text is built with std::to_string because 1e300 prints as a long run of digits
    // in fixed notation.
    ExpectLocatedText(Error("x=\"0\" y=\"0\" w=\"10^300\" h=\"10\""),
                      "Value of w out of range for component K (w=" + std::to_string(1e300) + ")",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    ExpectLocatedText(Error("x=\"-3000000000\" y=\"0\" w=\"10\" h=\"10\""),
                      "Value of x out of range for component K (x=-3000000000.000000)",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");

    // the parent's last declared child is gone
    Build("x=\"0\" y=\"0\" w=\"10\" h=\"10\"", "Gone");
    // ReleaseChild hands the component back to the caller, hence the delete. Older siblings still
    // exist, but the last declared one cannot be found, and the next build fails even though it
    // gives all four values itself.
    delete mParent.ReleaseChild("Gone");
    ExpectLocatedText(Error("x=\"0\" y=\"0\" w=\"10\" h=\"10\""),
                      "Error when getting previous component of component K",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
}

// An "Older" element precedes the sibling in each round, so a lookup that took the first child or
// the wrong neighbour would give other numbers.
TEST_F(SmartComponentXml, PreviousChildConstantsAreTheLastDeclaredSiblingsEdgesAndCentres)
{
    // A sibling at (20, 10) of 31 x 41: begin, end and centre on each axis.
    struct Row
    {
        const char* constant;
        int expected;
    };
    // Odd sizes pin the rounding of the centres: 20 + 31 / 2 = 35.5 gives 35, and 10 + 41 / 2 =
    // 30.5 gives 30. The ends are 20 + 31 = 51 and 10 + 41 = 51.
    const Row rows[] = {{"PXB", 20}, {"PXE", 51}, {"PXC", 35}, {"PYB", 10}, {"PYE", 51}, {"PYC", 30}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.constant);
        const std::string tag(row.constant);
        Build("x=\"0\" y=\"0\" w=\"5\" h=\"5\"", "Older" + tag);
        // Built anew in each round, because by then the last declared child is the probe of the
        // round before.
        Build("x=\"20\" y=\"10\" w=\"31\" h=\"41\"", "Sibling" + tag);
        // The vertical constants are also read through x, since a constant can be used on either
        // axis and one getter then serves all rows.
        EXPECT_EQ(Build("x=\"" + tag + "\" y=\"0\" w=\"10\" h=\"10\"", "Probe" + tag).getX(), row.expected);
    }
}

TEST_F(SmartComponentXml, StatesRegionsAndFlags)
{
    SmartComponent& hover = Build("x=\"0\" y=\"0\" w=\"100\" h=\"50\" hover-color=\"#FF102030\"");
    // A hover look alone is enough to make the element repaint on mouse activity.
    EXPECT_TRUE(hover.RepaintsOnMouseActivity());
    EXPECT_EQ(hover.HoverDrawable().Background().GetColour(), juce::Colour(0xFF102030u));

    // The region and the extension are given in pixels but kept as fractions of the 100 x 50
    // element. "c" centres the region: (100 - 10) / 2 = 45 gives 0.45, and (50 - 10) / 2 = 20
    // gives 0.4.
    SmartComponent& regions = Build("x=\"0\" y=\"0\" w=\"100\" h=\"50\" excluded-region=\"c,c,10,10\" "
                                    "extend-painting-bounds-by=\"5,5,5,5\" bg-image-margin-x=\"100\" "
                                    "bg-image-margin-y=\"3\" popup-position=\"-5,+7\"");
    const juce::Rectangle<float> ex = regions.GetExcludedRegion();
    EXPECT_FLOAT_EQ(ex.getX(), 0.45f);
    EXPECT_FLOAT_EQ(ex.getY(), 0.4f);
    EXPECT_FLOAT_EQ(ex.getWidth(), 0.1f);
    EXPECT_FLOAT_EQ(ex.getHeight(), 0.2f);
    // Five pixels are 0.05 of the width and 0.1 of the height. Each side grows outwards, so the
    // size becomes 1 + 2 * 0.05 = 1.1 by 1 + 2 * 0.1 = 1.2.
    EXPECT_EQ(regions.GetPaintingExtension(), juce::Rectangle<double>(-0.05, -0.1, 1.1, 1.2));
    EXPECT_EQ(regions.GetImageMargins(), juce::Point<float>(0.0f, 3.0f)) << "a margin of the full width is ignored";
    EXPECT_EQ(regions.GetPopupPosition(), juce::Point<int>(-5, 7));
    // An empty string means no extension, whereas an incomplete list such as "5,5,5" in the table
    // below is an error.
    EXPECT_TRUE(Build("x=\"0\" y=\"0\" w=\"10\" h=\"10\" extend-painting-bounds-by=\"\"").GetPaintingExtension().isEmpty());

    const std::string box = "x=\"0\" y=\"0\" w=\"100\" h=\"50\" ";
    struct Case
    {
        const char* attributes;
        const char* message;
        const char* source;
        int line = 0; ///< 0: the thrower's line is not fixed
    };
    const char* const kSmart = "jucecorvanelib/src/DeclarativeUI/SmartComponent";
    // Each row is appended to a valid 100 x 50 box, so only its own attributes can cause the
    // failure. The last row also fixes the thrower's line, so moving that throw means changing the
    // number here.
    const Case failures[] = {
        {"excluded-region=\"1,2,3\"", "Excluded region must explicit x, y, w & h coordinates for component K",
         kSmart},
        {"extend-painting-bounds-by=\"5,5,5\"",
         "Extended painting bounds must explicit l, t, r & b offsets for component K", kSmart},
        {"popup-position=\"5\"", "Poupup position must be defined as a string \"x,y\" for component K",
         kSmart},
        {"popup-position=\"5,x\"", "x and y position for popup must be integers for component K", kSmart},
        {"clip-children=\"1\" excluded-region=\"0,0,1,1\"",
         "K: excluded-region and clip-children are incompatible", kSmart},
        {"using-scale=\"1\" using-desktop-scale=\"1\"",
         "K: Can't use both 'using-scale' and 'using-desktop-scale'", kSmart},
        {"fit-height-to-text=\"1\" fit-width-to-text=\"1\"",
         "K: fit-height-to-text and fit-width-to-text are incompatible", kSmart},
        {"fit-height-to-text=\"1\" text-ellipsize=\"1\"",
         "K: fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"", kSmart},
        {"tooltip-container=\"Nowhere\"", "The tooltip container Nowhere has not been found.", kSmart},
        {"hover-bg-image=\"gone.png\"", "Can't find background image hover gone.png for component K", kSmart},
        {"bg-image-hover=\"gone.png\"", "Can't find background image hover gone.png for component K", kSmart},
        {"fit-width-to-text=\"1\" text-multiline=\"1\"",
         "K: fit-width-to-text and text-multiline are incompatible", kSmart},
        {"bg-noise=\"1\"", "K: Attribute (bg-noise-texture) required not defined",
         "jucecorvanelib\\src\\Utils/XMLUtils", 96},
    };
    for (const Case& row : failures)
    {
        SCOPED_TRACE(row.attributes);
        ExpectLocatedText(Error(box + row.attributes), row.message, row.source, row.line);
    }

    // The container is looked up by name in mComponents. "Nowhere" failed above because nothing
    // was registered under it.
    mShared.mComponents["Tips"] = &mParent;
    EXPECT_EQ(Build(box + "tooltip-container=\"Tips\"").GetTooltipContainer(), &mParent);

    // hosted flags act only when hosted
    EXPECT_TRUE(Build(box + "disable-if-hosted=\"1\" hide-if-hosted=\"1\"").isEnabled());
    // The flag stays set for the remaining builds, which do not use the hosted attributes.
    mShared.mIsHosted = true;
    SmartComponent& hosted = Build(box + "disable-if-hosted=\"1\" hide-if-hosted=\"1\"");
    EXPECT_FALSE(hosted.isEnabled());
    EXPECT_FALSE(hosted.isVisible());

    // mouse interception
    bool self = false, children = true, plainSelf = false, plainChildren = false;
    // The plain element supplies the defaults to compare with: "1" leaves them as they are, while
    // "0" turns off clicks for the element and its children alike.
    Build(box).getInterceptsMouseClicks(plainSelf, plainChildren);
    Build(box + "intercept-mouse=\"1\"").getInterceptsMouseClicks(self, children);
    EXPECT_EQ(self, plainSelf);
    EXPECT_EQ(children, plainChildren);
    Build(box + "intercept-mouse=\"0\"").getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    // layout modes and a few plain flags
    EXPECT_EQ(Build(box).GetLayoutMode(), SmartComponent::kLayoutRelative);
    EXPECT_EQ(Build(box + "is-resizing=\"0\"").GetLayoutMode(), SmartComponent::kLayoutNone);
    EXPECT_EQ(Build(box + "using-desktop-scale=\"1\"").GetLayoutMode(), SmartComponent::kLayoutDesktopScaled);
    // Flags and delays are expressions too: PW is 300, so "PW > 100" is true and disables the
    // element, and "10*2" gives 20.
    SmartComponent& flags = Build(box + "disable=\"PW &gt; 100\" tooltip=\"Tip\" tooltip-delay-ms=\"10*2\" "
                                        "clip-children=\"1\" clip-inside-borders=\"1\" hide=\"1\"");
    EXPECT_FALSE(flags.isEnabled());
    EXPECT_EQ(flags.GetTooltip(), "Tip");
    EXPECT_EQ(flags.GetTooltipDelayMs(), 20);
    EXPECT_TRUE(flags.IsClippingChildren());
    EXPECT_TRUE(flags.IsClippingInsideBorders());
    EXPECT_FALSE(flags.isVisible());
    // The constant must not remain in the shared map once an element has been read, or later
    // elements could pick up a stale value.
    EXPECT_EQ(mShared.mDoubleConstants.count("THIS_W"), 0u);

    // Without the attribute the overlay has alpha 0 and so is fully transparent.
    EXPECT_EQ(Build(box).GetOpenGLOverlayColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(Build(box + "opengl-overlay-color=\"#80102030\"").GetOpenGLOverlayColour(), juce::Colour(0x80102030u));
}

// The padding around a fitted text counts on both sides, across and along the text.
TEST_F(SmartComponentXml, FitToTextPadding)
{
    const std::string box = "x=\"0\" y=\"0\" w=\"100\" h=\"50\" text=\"Hello\" padding-for-fit-to-text=\"4\" ";
    SmartComponent& wide = Build(box + "fit-width-to-text=\"1\"");
    const juce::Font font = wide.Text().GetFont();
    // The text is measured with a space on each side and rounded up, then the padding of 4 is
    // added twice. Only the fitted dimension changes; the height stays at 50.
    EXPECT_EQ(wide.getWidth(), static_cast<int>(std::ceil(font.getStringWidthFloat(" Hello "))) + 8);
    EXPECT_EQ(wide.getHeight(), 50);

    // Fitting the height is combined with multiline text here, a pairing that fitting the width
    // rejects.
    SmartComponent& tall = Build(box + "text-multiline=\"1\" fit-height-to-text=\"1\"");
    EXPECT_EQ(tall.getHeight(), static_cast<int>(std::ceil(tall.Text().GetTextBounds("Hello", false).getHeight())) + 8);
    EXPECT_EQ(tall.getWidth(), 100);
}

TEST_F(SmartComponentXml, ExtraDrawablesAndFlexItems)
{
    // Inside the graphics element PW and PH stand for the element itself, not its parent, so the
    // drawable is 100 / 2 = 50 wide and 50 high.
    SmartComponent& c = Build("x=\"0\" y=\"0\" w=\"100\" h=\"50\"", "K",
                              "<graphics><line title=\"L\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>"
                              "<drawable title=\"D\" x=\"0\" y=\"0\" w=\"PW/2\" h=\"PH\" bg-color=\"#FF00FF00\"/>"
                              "<drawable-image title=\"I\" bg-image=\"wide.png\"/></graphics>");
    ASSERT_EQ(c.GetNumExtraDrawables(), 3);
    EXPECT_NE(dynamic_cast<DrawableLine*>(c.GetExtraDrawable(0)), nullptr);
    EXPECT_EQ(c.GetExtraDrawable(1)->GetBounds(), juce::Rectangle<float>(0, 0, 50, 50));
    EXPECT_NE(dynamic_cast<DrawableImage*>(c.GetExtraDrawable(2)), nullptr);
    // The element's own width is left in PW after its drawables were read, while PXE is not left
    // behind.
    EXPECT_EQ(mShared.mDoubleConstants.at("PW"), 100.0);
    EXPECT_EQ(mShared.mDoubleConstants.count("PXE"), 0u);

    ExpectLocatedText(
        Error("x=\"0\" y=\"0\" w=\"10\" h=\"10\"", "K", "<graphics><circle title=\"C\"/></graphics>"),
        "Unknown drawable type : circle for drawable C",
        "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetSmartComponentAttribute");
    // The missing title is reported without the "K: " prefix, unlike a missing attribute of the
    // element itself.
    ExpectLocatedText(Error("x=\"0\" y=\"0\" w=\"10\" h=\"10\"", "K", "<graphics><line/></graphics>"),
                      "Attribute (title) required not defined",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");

    // flex items: read only under a flex container, all fields or none
    struct Flex : SmartComponent, IFlexContainer
    {
        // The type combines a component with IFlexContainer, and it is the parent's type that
        // decides whether the flex attributes are read.
        Flex() : SmartComponent("Flex") {}
    } flex;
    flex.setBounds(0, 0, 300, 200);
    SmartComponent& item = Build("x=\"0\" y=\"0\" w=\"10\" h=\"10\" flex=\"2\" max-width=\"90\" align-self=\"center\" "
                                 "force-scale-resize=\"0\"",
                                 "Item", {}, &flex);
    EXPECT_EQ(item.GetFlexItemAttributes().mFlex, 2);
    EXPECT_EQ(item.GetFlexItemAttributes().mMaxWidth, 90);
    // A field that was not given keeps -1.
    EXPECT_EQ(item.GetFlexItemAttributes().mMaxHeight, -1);
    EXPECT_EQ(item.GetFlexItemAttributes().mAlignSelf, FlexItemAttributes::kCenter);
    EXPECT_FALSE(item.GetFlexItemAttributes().mForceScaleResize);
    ExpectLocatedText(ErrorOf(
                          [&] {
                              Build("x=\"0\" y=\"0\" w=\"10\" h=\"10\" flex=\"3\" align-self=\"middle\"",
                                    "Bad", {}, &flex);
                          }),
                      "Bad: 'middle' doesn't exist.", "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    // The same attribute under the plain panel is skipped without an error and leaves the default.
    EXPECT_EQ(Build("x=\"0\" y=\"0\" w=\"10\" h=\"10\" flex=\"2\"").GetFlexItemAttributes().mFlex, -1)
        << "not under a flex container";
    // This container is local to the test, so TearDown does not reach its children. The reference
    // to item is dead from here on.
    flex.DeleteAllChildren();
}

// Two elements with the same attributes are rendered, one of them with a drawable that has only a
// title and bounds. Any text, fill or border it inherited would show up as differing pixels.
TEST_F(SmartComponentXml, AnExtraDrawableInheritsNothingFromItsElement)
{
    const std::string element = "x=\"0\" y=\"0\" w=\"100\" h=\"30\" text=\"Hello\" text-color=\"#FF000000\" "
                                "bg-color=\"#FF0000FF\" border=\"1\" border-color=\"#FFFF0000\" border-thickness=\"2\"";
    SmartComponent& plain = Build(element, "Plain");
    SmartComponent& decorated = Build(element, "Decorated", "<graphics><drawable title=\"Dot\" x=\"60\" y=\"4\" w=\"36\" h=\"22\"/></graphics>");
    ASSERT_EQ(decorated.GetNumExtraDrawables(), 1);
    const auto* dot = dynamic_cast<const ADrawable*>(decorated.GetExtraDrawable(0));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetText(), "");
    EXPECT_EQ(dot->GetBounds().toNearestInt(), juce::Rectangle<int>(60, 4, 36, 22));

    // Nothing of the element's text, background or border is drawn a second time in the Dot's bounds.
    const juce::Image expected = Render(plain);
    const juce::Image painted = Render(decorated);
    int differing = 0;
    // Differences are summed and checked once, so a mismatch gives one failure with a count and
    // not one failure per pixel.
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            differing += expected.getPixelAt(x, y) != painted.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // The element still owns it: its UI scale applies.
    GLRenderState state;
    state.mUIScale = 2.0f;
    decorated.SetRenderState(&state);
    EXPECT_EQ(IDrawable::GetScale(*decorated.GetExtraDrawable(0)), 2.0f);
    // The render state is a local variable while the element lives until TearDown, so the pointer
    // is cleared before the state goes out of scope.
    decorated.SetRenderState(nullptr);
}

// ---- the fixture panel -------------------------------------------------------------------------

namespace
{
// The elements depend on one another: Mark is placed from Logo and Caption from Mark. Changing a
// number here therefore moves later elements as well and affects both the expected bounds and the
// sampled pixels in AuthoredPanel.
constexpr const char* kPanel = R"(<gui syntax_version="2">
  <constants>
    <string name="accent" value="#FFE0A030"/>
    <string name="logo" value="wide.png"/>
    <double name="MARGIN" value="10"/>
  </constants>
  <predefined-styles>
    <style name="card" bg-color="#FF202428" rounded-corners="1" rounded-corners-size="6" border="1"
           border-color="#FF505860" border-thickness="1"/>
  </predefined-styles>
  <components>
    <c title="Card" predefined-style="card" x="MARGIN" y="MARGIN" w="PW-2*MARGIN" h="120"
       fx1="drop-shadow" fx1-drop-shadow-radius="4" hover-bg-color="#FF30343A" disable-bg-color="#FF101010">
      <graphics>
        <drawable title="Stripe" x="0" y="0" w="PW" h="4" bg-color="${accent}"/>
      </graphics>
      <c title="Logo" bg-image="${logo}" x="MARGIN" y="MARGIN+4" h="50" w="scale"/>
      <c title="Mark" bg-image="mark.svg" offset-x="MARGIN" w="24" h="12" text-color="${accent}"/>
      <c title="Caption" x="MARGIN" offset-y="8" w="PW-2*MARGIN" h="FILL-MARGIN" text="Tessaro" text-x="0"
         text-color="#FFFFFFFF" text-fontsize="14"/>
    </c>
    <c title="Footer" x="MARGIN" y="140" w="PW-2*MARGIN" h="30" bg-color="${accent}" disable="1"/>
  </components>
</gui>)";

/// The builder's walk as far as these elements need it: constants, styles, then every
/// component in document order.
struct PanelWalk
{
    // The shared state is borrowed and must outlive the walk.
    SShared& shared;
    // Entries are in document order, a parent before its children.
    std::vector<std::pair<std::string, juce::Rectangle<int>>> bounds;

    void Load(const XmlNode* root, SmartComponent& top)
    {
        shared.mParsedConstantReferences = true;
        // The constants, predefined-styles and components groups have to be present, as they are
        // in kPanel.
        for (const XmlNode* n = root->first_node("constants")->first_node(); n != nullptr; n = n->next_sibling())
        {
            const std::string name = n->first_attribute("name")->value();
            const std::string value = n->first_attribute("value")->value();
            // Anything not named "string" is taken as a number. std::stod reads plain numbers, not
            // expressions such as "2*MARGIN".
            if (std::string_view(n->name()) == "string")
                shared.AddStringConstant(name, value, false);
            else
                shared.AddDoubleConstant(name, std::stod(value), false);
        }
        // Only the node pointer is stored, so the document must stay alive as long as elements are
        // built from these styles.
        for (const XmlNode* n = root->first_node("predefined-styles")->first_node(); n != nullptr; n = n->next_sibling())
            shared.mPredefinedStyles[n->first_attribute("name")->value()] = n;
        // Components come last because their attributes refer to the constants and styles by name.
        Children(root->first_node("components"), top);
    }
    void Children(const XmlNode* element, SmartComponent& parent)
    {
        for (const XmlNode* n = element->first_node("c"); n != nullptr; n = n->next_sibling("c"))
        {
            auto* c = new SmartComponent(n->first_attribute("title")->value());
            c->setVisible(true);
            parent.addChildComponent(c);
            // Same order as in BuildNode: linked to the parent before reading, declared as a child
            // only after it.
            SmartComponent::GetSmartComponentAttribute(n, *c, shared);
            parent.AddChild(c);
            shared.mComponents[c->getName().toStdString()] = c;
            bounds.emplace_back(c->getName().toStdString(), c->getBounds());
            // Children are read once their parent has its final bounds, since their PW and FILL
            // depend on them. The next sibling follows after the whole subtree: Footer comes after
            // Card's children and still gets PW = 320 from the root.
            Children(n, *c);
        }
    }
};
} // namespace

TEST_F(SmartComponentXml, AuthoredPanel)
{
    XmlDocument doc(kPanel, false, "panel.xml");
    SmartComponent root("Root");
    root.setBounds(0, 0, 320, 180);
    PanelWalk walk{mShared, {}};
    walk.Load(doc.GetFirstNode(), root);
    // Both calls go to the root only, after the whole tree has been loaded.
    root.UpdateAfterChildrenLoading();
    root.InitAfterAllGUILoaded();

    // Bounds are relative to the parent, with MARGIN = 10. Logo: y = 10 + 4 = 14, w = 50 * 200 /
    // 100 = 100. Mark: x = 10 + 100 + 10 = 120, y taken over from Logo. Caption: y = 14 + 12 + 8 =
    // 34, h = 120 - 34 - 10 = 76.
    const std::vector<std::pair<std::string, juce::Rectangle<int>>> expected = {
        {"Card", {10, 10, 300, 120}},
        {"Logo", {10, 14, 100, 50}},
        {"Mark", {120, 14, 24, 12}},
        {"Caption", {10, 34, 280, 76}},
        {"Footer", {10, 140, 300, 30}},
    };
    EXPECT_EQ(walk.bounds, expected);
    SmartComponent* card = mShared.mComponents.at("Card");
    EXPECT_EQ(card->Background().GetColour(), juce::Colour(0xFF202428u)) << "from the style";
    EXPECT_EQ(card->HoverDrawable().Background().GetColour(), juce::Colour(0xFF30343Au));
    ASSERT_NE(card->GetEffects(), nullptr);
    EXPECT_EQ(card->GetNumExtraDrawables(), 1);
    EXPECT_FALSE(mShared.mComponents.at("Footer")->isEnabled());

    // the snapshot for review
    juce::Image image(juce::Image::ARGB, root.getWidth(), root.getHeight(), true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the image is encoded and sampled.
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xFF000000u));
        root.paintEntireComponent(g, true);
    }
    const juce::File out = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("smartcomponent_panel.png");
    // A JUCE file stream appends to an existing file, so a leftover from an earlier run has to be
    // removed first.
    out.deleteFile();
    {
        // The scope closes the stream, which writes out what is still buffered.
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    // Sample points are in root coordinates, so Card's offset of (10, 10) is added: the stripe
    // covers y 10 to 14 and the logo (20, 24) to (120, 74).
    EXPECT_EQ(image.getPixelAt(160, 12), juce::Colour(0xFFE0A030u)) << "the stripe";
    EXPECT_EQ(image.getPixelAt(50, 40), juce::Colour(0xFF3060C0u)) << "the logo";
    // The point is inside the Caption's bounds but clear of its text, so the card's fill shows
    // through.
    EXPECT_EQ(image.getPixelAt(200, 100), juce::Colour(0xFF202428u)) << "the card";
    // Footer is disabled but has no disabled colour, so its normal fill is expected.
    EXPECT_EQ(image.getPixelAt(160, 155), juce::Colour(0xFFE0A030u)) << "the footer";

    // The root is local to this test, so its children are deleted here and not by TearDown.
    root.DeleteAllChildren();
}

TEST_F(SmartComponentXml, PanelFailures)
{
    // rfind with position 0 tests for a prefix: it returns 0 only if the text starts that way. The
    // parser's own wording after the quote is left open.
    EXPECT_EQ(ErrorOf([] { XmlDocument("<gui><c title=\"x\"></gui>", false, "broken.xml"); })
                  .rfind("Failed to parse file: broken.xml\nwith message: \"", 0),
              0u);
    ExpectLocatedText(Error("bg-image=\"nothere.png\" x=\"0\" y=\"0\" w=\"10\" h=\"10\""),
                      "Can't find background image nothere.png for component K",
                      "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    // Both spellings of the attribute lead to the same message.
    for (const char* attribute : {"hover-bg-image", "bg-image-hover"})
    {
        SCOPED_TRACE(attribute);
        ExpectLocatedText(
            Error(std::string(attribute) + "=\"nohover.png\" x=\"0\" y=\"0\" w=\"10\" h=\"10\""),
            "Can't find background image hover nohover.png for component K",
            "jucecorvanelib/src/DeclarativeUI/SmartComponent");
    }
    // The whole text is compared, including the thrower's source and line, so moving that throw
    // changes the expected string.
    EXPECT_EQ(Error("x=\"0\" y=\"0\" w=\"10\" h=\"10\" hover-color=\"#nothex\""),
              "Attribute color malformed #nothex(jucecorvanelib/src/AColour:100)");
    // No styles have been registered in mShared in this test, so the lookup by name fails.
    ExpectLocatedText(Error("predefined-style=\"nostyle\" x=\"0\" y=\"0\" w=\"10\" h=\"10\""),
                      "Style nostyle not existing", "jucecorvanelib/src/DeclarativeUI/UIBuilder");
}
