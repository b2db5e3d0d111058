// The parameter info modifier: what each item of the source makes of the destination.
#include "helpers/ActionsTestHarness.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
class InfoModifierTest : public ::testing::Test
{
protected:
    InfoModifierTest()
    {
        mSelector = mInstrument.AddDiscrete("Mod Target", true, {"Pitch", "Cutoff", "Level"});
        mAmount = mInstrument.AddFloat("Mod Amount", true, 0.5f);
        mOther = mInstrument.AddFloat("Other", true);
        mController.mSlotInstruments[0] = mInstrument.Id();
    }

    std::unique_ptr<ParamInfoModifier> Create(const std::string& children, IParamManager* controller)
    {
        ActionElement element("<param_info_modifier src=\"Mod Target\" dest=\"Mod Amount\">" + children +
                              "</param_info_modifier>");
        return ParamInfoModifier::Create(element.Node(), ResolverFor(mInstrument.Id()), controller, mShared);
    }

    TestInstrument mInstrument;
    FakeParamManager mController;
    SShared mShared;
    ParamId mSelector, mAmount, mOther;
};

const std::string kChildren =
    "<child name=\"Pitch Amount\" unit=\"st\" mapping-min=\"-24\" mapping-max=\"24\" defaultvalmapped=\"12\" reset_on_change=\"0\"/>"
    "<child name=\"Cutoff Amount\" reset_on_change=\"1\" unit=\"Hz\" mapping-min=\"20\" mapping-max=\"20000\"/>"
    "<child name=\"Level Amount\"/>";
} // namespace

TEST_F(InfoModifierTest, ReadsOneRecordPerChild)
{
    const auto modifier = Create(kChildren, &mController);
    ASSERT_EQ(modifier->GetItems().size(), 3u);
    const ParamInfoItem& pitch = modifier->GetItems()[0];
    EXPECT_EQ(pitch.mName, "Pitch Amount");
    EXPECT_TRUE(pitch.mResetOnChange); // presence alone turns it on
    ASSERT_TRUE(pitch.mMapping);
    ASSERT_TRUE(pitch.mDefaultValue);
    EXPECT_FLOAT_EQ(*pitch.mDefaultValue, 0.75f); // 12 on -24..24
    EXPECT_EQ(pitch.mUnit, "st");
    const ParamInfoItem& level = modifier->GetItems()[2];
    EXPECT_FALSE(level.mResetOnChange);
    EXPECT_FALSE(level.mMapping);
    EXPECT_FALSE(level.mDefaultValue);
    EXPECT_FALSE(level.mUnit);
    EXPECT_EQ(modifier->GetSource(), mSelector);
    EXPECT_EQ(modifier->GetDestination(), mAmount);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mSelector), 1u);

    // Without a controller the action is built but listens to nothing.
    const auto detached = Create(kChildren, nullptr);
    EXPECT_EQ(detached->GetItems().size(), 3u);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mSelector), 1u);
}

TEST_F(InfoModifierTest, CreationErrors)
{
    struct Case
    {
        const char* children;
        const char* message;
    };
    const Case cases[] = {
        {"<item name=\"x\"/>", "[DISCRETE PARAM CONVERTER] Unknown node item"},
        {"<child unit=\"dB\"/>", "Attribute (name) required not defined"},
        {"<child name=\"A\" mapping-min=\"0\" mapping-max=\"2\" defaultvalnorm=\"0.5\" defaultvalmapped=\"1\"/>",
         "Param A: can't have both defaultvalnorm and defaultvalmapped."},
        {"<child name=\"B\" defaultvalmapped=\"1\"/>", "Param B: can't defaultvalmapped without a mapping."},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(StartsWith(ErrorOf([&] { Create(c.children, &mController); }), c.message)) << c.children;

    // An unknown source fails when the action registers on it.
    ActionElement unknown("<param_info_modifier src=\"Nope\" dest=\"Mod Amount\"><child name=\"x\"/></param_info_modifier>");
    EXPECT_TRUE(StartsWith(ErrorOf([&] {
                               ParamInfoModifier::Create(unknown.Node(), ResolverFor(mInstrument.Id()), &mController,
                                                         mShared);
                           }),
                           "ParamInterface -1 not found"));
}

TEST_F(InfoModifierTest, AppliesTheRecordOfTheSelectedItem)
{
    const auto modifier = Create(kChildren, &mController);
    struct Case
    {
        float value;
        const char* name;
        bool mapped;
        const char* unit;
        std::optional<float> defaultValue;
        std::optional<float> written;
    };
    const Case cases[] = {
        // (n - 1) x v truncated: item 1 from 0.5 on, the last item only at 1.
        {0.49f, "Pitch Amount", true, "st", 0.75f, 0.75f},
        {0.5f, "Cutoff Amount", true, "Hz", std::nullopt, std::nullopt}, // reset without default: no write
        {1.0f, "Level Amount", false, nullptr, std::nullopt, std::nullopt},
        {0.0f, "Pitch Amount", true, "st", 0.75f, 0.75f}, // the same item again writes again
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        mController.mNames.clear();
        mController.mUnits.clear();
        mController.mMappings.clear();
        mController.mDefaults.clear();
        mController.mWrites.clear();
        mController.Edit(mSelector, c.value);
        EXPECT_EQ(mController.mNames[mAmount], c.name);
        EXPECT_EQ(mController.mMappings.count(mAmount) == 1, c.mapped);
        EXPECT_EQ(mController.mUnits.count(mAmount) == 1 ? mController.mUnits[mAmount] : std::string("-"),
                  c.unit ? c.unit : "-");
        EXPECT_EQ(mController.mDefaults.count(mAmount) == 1, c.defaultValue.has_value());
        if (c.defaultValue)
        {
            EXPECT_FLOAT_EQ(mController.mDefaults[mAmount], *c.defaultValue);
        }
        ASSERT_EQ(mController.mWrites.size(), c.written ? 1u : 0u);
        if (c.written)
        {
            EXPECT_EQ(mController.mWrites[0].mOrigin, 2);
            EXPECT_FLOAT_EQ(mController.mWrites[0].mValue.GetFloat(), *c.written);
        }
    }
    EXPECT_FLOAT_EQ(mController.mMappings.at(mAmount).GetMax(), 24.0f);

    // Other parameters are ignored.
    mController.mNames.clear();
    modifier->ParamChangedNotification(mOther, 0.0f, 0);
    EXPECT_TRUE(mController.mNames.empty());
}

TEST_F(InfoModifierTest, SourceItemsWithoutAChildChangeNothing)
{
    // Two children for three items: the last item has no record.
    const auto modifier = Create("<child name=\"Pitch Amount\"/><child name=\"Cutoff Amount\"/>", &mController);
    mController.Edit(mSelector, 1.0f);
    EXPECT_TRUE(mController.mNames.empty());
    mController.Edit(mSelector, 0.5f);
    EXPECT_EQ(mController.mNames[mAmount], "Cutoff Amount");
}

TEST_F(InfoModifierTest, ADataValueSelectsTheFirstItemWithTheLoggedError)
{
    const auto modifier = Create(kChildren, &mController);
    LogCapture log({"internal"});
    const uint8_t bytes[2] = {1, 2};
    modifier->ParamChangedNotification(mSelector, ParamValue(bytes, sizeof(bytes)), 0);
    EXPECT_EQ(mController.mNames[mAmount], "Pitch Amount");
    EXPECT_EQ(log.CountMessage("internal", CLog::kError, "GetFloat called on a ParamValue containing data."), 1u);
}
