// Linked parameters: groups that move together, reversed members, the link switch, masters.
#include "helpers/ActionsTestHarness.h"

#include "wrapperlib/src/actions/ParamLinked.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
class LinkedTest : public ::testing::Test
{
protected:
    LinkedTest()
    {
        mA = mInstrument.AddFloat("A", true, 0.5f);
        mB = mInstrument.AddFloat("B", true, 0.5f);
        mC = mInstrument.AddFloat("C", true, 0.5f);
        mLink = mInstrument.AddDiscrete("Link", true, {"Off", "On"});
        mHost = mInstrument.AddFloat("Host", false, 0.5f);
        mData = mInstrument.AddData("Data", 4);

        // A part-slot instrument: reversed members there must be untransmitted, non-automatable
        // host parameters following a master.
        mPartMaster = mPart.AddFloat("Part Master", false, 0.5f);
        ParamDescriptor mirror;
        mirror.mName = "Part Mirror";
        mirror.mTransmission = kNotTransmitted;
        mirror.mHostFlags = HostFlags::kReadOnly;
        mPartMirror = mPart.Add(mirror, false);
        ParamDescriptor transmitted = mirror;
        transmitted.mName = "Part Transmitted";
        transmitted.mTransmission = kTransmitToMainProcessor;
        mPart.Add(transmitted, false);
        ParamDescriptor automatable = mirror;
        automatable.mName = "Part Automatable";
        automatable.mHostFlags = HostFlags::kAutomatable;
        mPart.Add(automatable, false);

        mController.mSlotInstruments[0] = mInstrument.Id();
        mController.mSlotInstruments[1] = mPart.Id();
        mController.mPresetManager = &mPresets;
    }

    std::unique_ptr<ParamLinked> Create(const std::string& children, const std::string& attributes = {},
                                        uint32_t slot = 0)
    {
        ActionElement element("<param_linked " + attributes + ">" + children + "</param_linked>");
        const uint32_t instrument = slot == 0 ? mInstrument.Id() : mPart.Id();
        return ParamLinked::Create(element.Node(), "param_linked", ResolverFor(instrument, slot), &mController, mShared);
    }

    std::string CreateError(const std::string& children, const std::string& attributes = {}, uint32_t slot = 0)
    {
        return ErrorOf([&] { Create(children, attributes, slot); });
    }

    TestInstrument mInstrument;
    TestInstrument mPart;
    FakeParamManager mController;
    FakePresetManager mPresets;
    SShared mShared;
    ParamId mA, mB, mC, mLink, mHost, mData, mPartMaster, mPartMirror;
};

const std::string kABReversed = "<param name=\"A\"/><param name=\"B\" reverse=\"true\"/>";
const std::string kABC = "<param name=\"A\"/><param name=\"B\" reverse=\"1\"/><param name=\"C\"/>";
} // namespace

TEST_F(LinkedTest, CreationErrors)
{
    struct Case
    {
        std::string children;
        std::string attributes;
        uint32_t slot;
        std::string message;
    };
    const Case cases[] = {
        {"<param name=\"A\"/>", "link=\"Data\"", 0, "[ParamLinked] Link param must be a float param"},
        {"<item name=\"A\"/>", "", 0, "[ParamLinked] Unknown node item"},
        {"<param/>", "", 0, "Attribute (name) required not defined"},
        {"", "", 0, "[ParamLinked] Found no parameters to link "},
        {"<param name=\"Host\"/>", "", 0, "ParamLinked must be used with internal parameters only"},
        {kABReversed, "link=\"Link\"", 0, "[ParamLinked] reverse and link_param does not work well together"},
        {"<param name=\"Part Master\" master=\"1\"/><param name=\"Part Transmitted\" reverse=\"1\"/>", "", 1,
         "Reversed ParamLinked must be used with vst non transmitted to processor only"},
        {"<param name=\"Part Master\" master=\"1\"/><param name=\"Part Automatable\" reverse=\"1\"/>", "", 1,
         "Reversed ParamLinked must be used with vst non automatable only"},
        {"<param name=\"Part Master\"/><param name=\"Part Mirror\" reverse=\"1\"/>", "", 1,
         "Reversed ParamLinked must be associated with a master parameter"},
        {"<param name=\"A\" reverse=\"yes\"/>", "", 0, "Invalid argument for attribute reverse in node param"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(StartsWith(CreateError(c.children, c.attributes, c.slot), c.message))
            << c.children << "\n" << CreateError(c.children, c.attributes, c.slot);

    // An unknown member fails when the action registers on it.
    EXPECT_TRUE(StartsWith(CreateError("<param name=\"A\"/><param name=\"Nope\"/>"), "ParamInterface -1 not found"));
}

TEST_F(LinkedTest, CreationResults)
{
    // "sonarium" declares that nothing is created.
    EXPECT_EQ(Create(kABReversed, "sonarium=\"true\""), nullptr);
    EXPECT_NE(Create(kABReversed, "sonarium=\"0\""), nullptr);

    // A reversed part-slot member records its master in the controller's descriptor copy.
    const auto part = Create("<param name=\"Part Master\" master=\"1\"/><param name=\"Part Mirror\" reverse=\"1\"/>", "", 1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(mController.mLinkedMasters.at(AddSlotToParamId(mPartMirror, 1)), AddSlotToParamId(mPartMaster, 1));

    // An unknown link name means no link parameter: always linked.
    const auto unlinked = Create(kABReversed, "link=\"Nope\"");
    EXPECT_EQ(unlinked->GetLinkParam(), kInvalidParamId);
    EXPECT_TRUE(unlinked->IsLinked());
    mShared.mDoubleConstants["ONE_WAY"] = 1;
    EXPECT_TRUE(Create(kABReversed, "unidirectional=\"${ONE_WAY}\"")->IsUnidirectional());
}

TEST_F(LinkedTest, MembersMoveTogether)
{
    const auto linked = Create(kABC);
    struct Case
    {
        ParamId changed;
        float value;
        float a, b, c;
    };
    const Case cases[] = {
        {mA, 0.3f, 0.3f, 0.7f, 0.3f},
        {mB, 0.2f, 0.8f, 0.2f, 0.8f}, // a reversed member sets the others to 1 - v
        {mC, 1.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        mController.Edit(c.changed, c.value);
        EXPECT_FLOAT_EQ(mController.FloatOf(mA), c.a);
        EXPECT_FLOAT_EQ(mController.FloatOf(mB), c.b);
        EXPECT_FLOAT_EQ(mController.FloatOf(mC), c.c);
    }
    // Each propagated write is one gesture, carrying the change's origin; the writes that come
    // back for other members are not propagated again (two writes per change).
    mController.mWrites.clear();
    mController.mGestures.clear();
    mController.Edit(mA, 0.6f, 3);
    ASSERT_EQ(mController.mWrites.size(), 2u);
    EXPECT_EQ(mController.mWrites[0].mOrigin, 3);
    ASSERT_EQ(mController.mGestures.size(), 4u);
    EXPECT_TRUE(mController.mGestures[0].mBegin);
    EXPECT_EQ(mController.mGestures[0].mOrigin, 2);
    EXPECT_FALSE(mController.mGestures[1].mBegin);

    // Values already in place are not written again.
    mController.mWrites.clear();
    mController.Edit(mA, 0.6f);
    EXPECT_TRUE(mController.mWrites.empty());
}

TEST_F(LinkedTest, GesturesOnlyForUserEdits)
{
    const auto linked = Create(kABReversed);
    for (int32_t origin : {1, 4, 8})
    {
        mController.mGestures.clear();
        mController.Edit(mA, 0.1f * static_cast<float>(origin));
        mController.mGestures.clear();
        mController.Edit(mA, 0.05f * static_cast<float>(origin), origin);
        EXPECT_TRUE(mController.mGestures.empty()) << origin;
        EXPECT_FLOAT_EQ(mController.FloatOf(mB), 1.0f - 0.05f * static_cast<float>(origin)) << origin;
    }
}

TEST_F(LinkedTest, Unidirectional)
{
    const auto linked = Create("<param name=\"A\" master=\"1\"/><param name=\"B\"/><param name=\"C\"/>",
                               "unidirectional=\"1\"");
    mController.Edit(mB, 0.9f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mA), 0.5f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mC), 0.5f);
    mController.Edit(mA, 0.2f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mB), 0.2f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mC), 0.2f);
}

TEST_F(LinkedTest, TheLinkParameter)
{
    const auto linked = Create("<param name=\"A\"/><param name=\"B\"/>", "link=\"Link\"");
    EXPECT_FALSE(linked->IsLinked());
    mController.Edit(mA, 0.3f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mB), 0.5f);

    // Switching on aligns every member, the first included, to the first member's value.
    mController.mWrites.clear();
    mController.Edit(mLink, 1.0f);
    EXPECT_TRUE(linked->IsLinked());
    EXPECT_FLOAT_EQ(mController.FloatOf(mB), 0.3f);
    EXPECT_EQ(mController.mWrites.size(), 2u);
    mController.Edit(mB, 0.7f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mA), 0.7f);

    mController.Edit(mLink, 0.0f);
    EXPECT_FALSE(linked->IsLinked());
    mController.Edit(mB, 0.1f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mA), 0.7f);
}

TEST_F(LinkedTest, DuringAPresetLoadOnlyMastersLead)
{
    const auto linked = Create("<param name=\"A\" master=\"1\"/><param name=\"B\"/>", "link=\"Link\"");
    mPresets.mPresetLoading = true;
    mController.mPresetLoading = true;
    // The link parameter only switches the coupling: no alignment.
    mController.Edit(mLink, 1.0f);
    EXPECT_TRUE(linked->IsLinked());
    EXPECT_TRUE(mController.mWrites.empty());
    mController.Edit(mB, 0.9f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mA), 0.5f);
    mController.mGestures.clear();
    mController.Edit(mA, 0.2f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mB), 0.2f);
    EXPECT_TRUE(mController.mGestures.empty()); // no gestures while a preset loads
}
