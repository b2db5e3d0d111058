// Placing a floating component beside its reference: the alignment syntax, the placement
// attributes with their legacy names, the aligned and absolute placements and their failures.

#include "jucecorvanelib/src/DeclarativeUI/ReferencePosition.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// A code is the sum of a vertical part (TO 1, TA 2, BO 3, BB 4) and a horizontal part in multiples
// of 8 (LO 8, LL 16, RR 24, RO 32). BORO is thus 3 + 32 = 35 and TOLO 1 + 8 = 9. C adds 0 on
// either side of a pair, text after the second pair is ignored as in TOLOxx, and "0" gives 128,
// which lies outside these sums.
TEST(ReferenceAlignment, CodesOfTheAlignmentTexts)
{
    const struct
    {
        const char* text;
        std::int32_t code;
    } codes[] = {{"0", 128}, {"C", 0},   {"TO", 1},  {"TA", 2},   {"BO", 3},  {"BB", 4},  {"LO", 8},
                 {"LL", 16}, {"RR", 24}, {"RO", 32}, {"CTO", 1},  {"TOC", 1}, {"TOLO", 9}, {"BORO", 35},
                 {"TORO", 33}, {"TOLOxx", 9}};
    for (const auto& c : codes)
        EXPECT_EQ(ReferencePosition::ParseAlignment(c.text), c.code) << c.text;

    // `named` is the part quoted in the error. An unknown second pair is quoted alone, so TOXO
    // reports XO, while a text cut off in the middle of a pair, such as TOL, is quoted whole.
    const struct
    {
        const char* text;
        const char* named;
    } failures[] = {{"T", "T"}, {"TOL", "TOL"}, {"", ""}, {"XO", "XO"}, {"TOXO", "XO"}};
    for (const auto& f : failures)
    {
        SCOPED_TRACE(f.text);
        ExpectLocatedText(ErrorOf([&] { ReferencePosition::ParseAlignment(f.text); }),
                          std::string("bad alignment syntax for reference position: \"") + f.named + "\"",
                          "jucecorvanelib/src/DeclarativeUI/ReferencePosition");
    }
}

// The reference sits inside a container while the panel is a child of the root, so a correct place
// needs the reference's bounds converted from the container's coordinates to those of the panel's
// parent.
class ReferencePlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.addChildComponent(mContainer);
        mContainer.setBounds(20, 30, 200, 200);
        mContainer.addChildComponent(mReference);
        mReference.setBounds(100, 100, 50, 20); // at (120, 130) in the root
        mRoot.addChildComponent(mPanel);
        mPanel.setBounds(0, 0, 40, 10);
    }
    // Unlinks the components first, so none is still a child of another when the members are
    // destroyed.
    void TearDown() override
    {
        mRoot.removeAllChildren();
        mContainer.removeAllChildren();
    }

    // The parsed document is kept in mDocs, so the node handed to the position stays alive after
    // this call. The reference is only named here, not resolved.
    ReferencePosition Read(const std::string& attributes)
    {
        mDocs.push_back(std::make_unique<XmlFixture>("<panel " + attributes + "/>"));
        ReferencePosition position;
        position.mReferenceNames = {"Ref"};
        position.ReadRefAttributes(mDocs.back()->Root(), nullptr, "Panel", mShared);
        return position;
    }
    /// Reads, resolves and initialises; returns the place in the root's pixels.
    juce::Point<float> Place(const std::string& attributes)
    {
        // The reference is filled in by hand in place of ResolveReferences. InitRefPosition leaves
        // mX and mY as fractions of the parent's size, so the results are scaled by the root's 400
        // x 300; changing the root's bounds means changing these factors.
        ReferencePosition position = Read(attributes);
        position.mReferences["Ref"] = &mReference;
        position.mReferenceName = "Ref";
        position.InitRefPosition(mPanel);
        return {position.mX * 400.0f, position.mY * 300.0f};
    }
    std::string PlaceError(const std::string& attributes)
    {
        return ErrorOf([&] { Place(attributes); });
    }

    // First of the members, so JUCE is initialised before the components exist and shut down after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SShared mShared;
    SmartComponent mRoot{"Root"};
    SmartComponent mContainer{"Container"};
    SmartComponent mReference{"Ref"};
    SmartComponent mPanel{"Panel"};
    std::vector<std::unique_ptr<XmlFixture>> mDocs;
};

TEST_F(ReferencePlacement, AttributesAndTheirLegacyNames)
{
    // Without attributes the alignment is 128, the same code as the text "0", and a coordinate of
    // -1 marks one that was not given.
    const ReferencePosition defaults = Read("");
    EXPECT_EQ(defaults.mAlignment, 128);
    EXPECT_TRUE(defaults.mChangePosition);
    EXPECT_EQ(defaults.mX, -1.0f);

    // Attribute values are expressions over the shared constants: GAP + 1 is 4 + 1 = 5, and the
    // single padding attribute sets both axes.
    mShared.mDoubleConstants["GAP"] = 4;
    const ReferencePosition aligned = Read("rf-alignment='BORO' rf-padding-alignment='GAP + 1' rf-change-comp-pos='0'");
    EXPECT_EQ(aligned.mAlignment, 35);
    EXPECT_EQ(aligned.mPaddingX, 5);
    EXPECT_EQ(aligned.mPaddingY, 5);
    EXPECT_FALSE(aligned.mChangePosition);

    LogCapture log({"gui"});
    // A legacy relative offset turns into a centred alignment (code 0) with a rounded padding, 2.5
    // becoming 3, whereas the legacy absolute name just fills mY in pixels. Each old name logs its
    // own replacement.
    const ReferencePosition legacy = Read("custom-comp-x-rel='2.5' custom-comp-y='12' change-comp-pos='1'");
    EXPECT_EQ(legacy.mPaddingX, 3);
    EXPECT_EQ(legacy.mAlignment, 0);
    EXPECT_EQ(legacy.mY, 12.0f);
    EXPECT_TRUE(log.Contains("Old xml parameter used for component Panel: replace custom-comp-x-rel by alignment and padding."));
    EXPECT_TRUE(log.Contains("Old xml parameter used for component Panel: replace custom-comp-y by rf-y"));
    EXPECT_TRUE(log.Contains("Old xml parameter used for component Panel: replace change-comp-pos by rf-change-comp-pos"));

    ExpectLocatedText(ErrorOf([&] { Read("rf-alignment='TO' rf-x='3'"); }),
                      "Panel : rf-alignment is not compatible with rf-{x|y}[-rel]",
                      "jucecorvanelib/src/DeclarativeUI/ReferencePosition");
    // Legacy attributes meet the same conflict check, and the message uses the current names even
    // though the XML had the old ones.
    ExpectLocatedText(ErrorOf([&] { Read("custom-comp-placement='C' custom-comp-x='3'"); }),
                      "Panel : rf-alignment is not compatible with rf-{x|y}[-rel]",
                      "jucecorvanelib/src/DeclarativeUI/ReferencePosition");
    // An explicit '0' counts as no alignment, so it may stand beside an absolute coordinate.
    EXPECT_EQ(Read("rf-alignment='0' rf-x='3'").mAlignment, 128);
}

TEST_F(ReferencePlacement, OlderNamesOfTheVerticalOffsetAndThePadding)
{
    LogCapture log({"gui"});
    const ReferencePosition vertical = Read("custom-comp-y-rel='6.6'");
    // 6.6 rounds to 7 and affects the vertical padding alone; the horizontal one keeps the value
    // it has without attributes.
    EXPECT_EQ(vertical.mPaddingY, 7);
    EXPECT_EQ(vertical.mPaddingX, Read("").mPaddingX);
    EXPECT_EQ(vertical.mAlignment, 0);
    EXPECT_TRUE(log.Contains("Old xml parameter used for component Panel: replace custom-comp-y-rel by alignment and padding."));

    const ReferencePosition around = Read("rf-alignment='TO' padding-around-comp='9'");
    EXPECT_EQ(around.mPaddingX, 9);
    EXPECT_EQ(around.mPaddingY, 9);
    EXPECT_TRUE(log.Contains("Old xml parameter used for component Panel: replace padding-around-comp by rf-padding-alignment"));
}

// An axis without a pair is centred and takes no padding: for TO, x is 120 + (50 - 40) / 2 = 125,
// while y is 130 - 10 + 5 = 125. Padding is added towards larger coordinates even on the left
// side, so the last case has x = 120 - 40 + 2 = 82, and its y is 150 - 10 + 2 = 142.
TEST_F(ReferencePlacement, AlignedPlacesAroundTheReference)
{
    // The reference covers (120, 130) to (170, 150) in the root; the panel is 40 x 10.
    const struct
    {
        const char* attributes;
        float x, y;
    } cases[] = {
        {"rf-alignment='TO' rf-padding-alignment='5'", 125.0f, 125.0f}, // bottom 5 px below the top edge
        {"rf-alignment='C'", 125.0f, 135.0f},
        {"rf-alignment='BORO'", 170.0f, 150.0f},
        {"rf-alignment='TLLO' rf-padding-alignment='2'", 82.0f, 142.0f},
    };
    for (const auto& c : cases)
    {
        const juce::Point<float> place = Place(c.attributes);
        EXPECT_FLOAT_EQ(place.x, c.x) << c.attributes;
        EXPECT_FLOAT_EQ(place.y, c.y) << c.attributes;
    }

    // The clamp keeps the panel inside its parent.
    mReference.setBounds(370, -25, 10, 10); // at (390, 5) in the root
    // Unclamped, the panel would start at x = 390 + 10 = 400 and y = 5 - 10 = -5. The clamp moves
    // it to 400 - 40 = 360 and to 0.
    const juce::Point<float> clamped = Place("rf-alignment='TORO'");
    EXPECT_FLOAT_EQ(clamped.x, 360.0f);
    EXPECT_FLOAT_EQ(clamped.y, 0.0f);
}

TEST_F(ReferencePlacement, AbsolutePlacement)
{
    // With no attributes the panel goes directly above the reference with left edges level: x =
    // 120, y = 130 - 10 = 120.
    const juce::Point<float> above = Place("");
    EXPECT_FLOAT_EQ(above.x, 120.0f);
    EXPECT_FLOAT_EQ(above.y, 120.0f);

    ReferencePosition explicitPlace = Read("rf-x='10' rf-y='20'");
    explicitPlace.mReferences["Ref"] = &mReference;
    explicitPlace.mReferenceName = "Ref";
    // Reading stores pixels and this call turns them into fractions of the parent, so 10 of 400
    // becomes 0.025.
    explicitPlace.InitRefPosition(mPanel);
    EXPECT_TRUE(explicitPlace.mExplicitPosition);
    EXPECT_FLOAT_EQ(explicitPlace.mX, 10.0f / 400.0f);
    EXPECT_FLOAT_EQ(explicitPlace.mY, 20.0f / 300.0f);

    // Giving one coordinate is not enough: the other is still -1 and is refused rather than
    // replaced by a default.
    ExpectLocatedText(PlaceError("rf-x='10'"), "Component not well positionned - y:-1.000000",
                      "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition");
    ExpectLocatedText(PlaceError("rf-y='10'"), "Component not well positionned - x:-1.000000",
                      "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition");
    // An explicit place is not clamped as an aligned one is: 295 + 10 = 305 exceeds the height of
    // 300 and raises an error. The message names the reference, not the panel.
    ExpectLocatedText(PlaceError("rf-x='0' rf-y='295'"),
                      "Component too high - y:295.000000 h:10 ph:300 for component Ref",
                      "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition");
}

TEST_F(ReferencePlacement, TooWideForItsParent)
{
    mPanel.setSize(500, 10);
    // For a panel wider than its parent one limit alone is applied. RO starts at 170, overruns the
    // right side and is moved to 400 - 500 = -100, which the check for negative coordinates then
    // refuses.
    ExpectLocatedText(PlaceError("rf-alignment='RO'"), "Component not well positionned - x:-100.000000",
                      "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition");
    // Centred, x would be 120 + (50 - 500) / 2 = -105, which is raised to 0. That passes the
    // negative check but fails the width check, since 0 + 500 is more than 400.
    ExpectLocatedText(PlaceError("rf-alignment='C'"),
                      "Component too large - x:0.000000 w:500 pw:400 for component Ref",
                      "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition");
    ExpectLocatedText(PlaceError("rf-x='0' rf-y='0'"),
                      "Component too large - x:0.000000 w:500 pw:400 for component Ref",
                      "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition");
}

// AddChild keeps SmartComponent's own child records, which the lookup by name needs besides the
// JUCE hierarchy built in SetUp. Ref lies one level further down than Container, yet both resolve
// from the root, and mReferenceName ends up as the last name in the list.
TEST_F(ReferencePlacement, ReferencesAreResolvedBelowTheRoot)
{
    mRoot.AddChild(&mContainer);
    mContainer.AddChild(&mReference);
    ReferencePosition position;
    position.mReferenceNames = {"Container", "Ref"};
    position.ResolveReferences(mRoot);
    EXPECT_EQ(position.mReferences.at("Container"), &mContainer);
    EXPECT_EQ(position.mReferences.at("Ref"), &mReference);
    EXPECT_EQ(position.mReferenceName, "Ref");

    position.mReferenceNames = {"Missing"};
    ExpectLocatedText(ErrorOf([&] { position.ResolveReferences(mRoot); }),
                      "[SmartComponent] Mandatory child Missing not found",
                      "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChild");
    // The records do not own these members of the fixture.
    mContainer.ReleaseChild("Ref");
    mRoot.ReleaseChild("Container");
}

TEST_F(ReferencePlacement, NothingWithoutReferenceOrParent)
{
    ReferencePosition position = Read("rf-alignment='C'");
    // Neither an unresolved reference nor a component without a parent is an error:
    // InitRefPosition returns and mX keeps its unset value of -1.
    position.InitRefPosition(mPanel);
    EXPECT_EQ(position.mX, -1.0f);
    position.mReferences["Ref"] = &mReference;
    position.mReferenceName = "Ref";
    SmartComponent orphan("Orphan");
    position.InitRefPosition(orphan);
    EXPECT_EQ(position.mX, -1.0f);
}

} // namespace
