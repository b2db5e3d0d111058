// The parameter resetters: reset on a master's change, and reset after every preset load.
#include "helpers/ActionsTestHarness.h"

#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamReseterOnLoad.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
class ReseterTest : public ::testing::Test
{
protected:
    ReseterTest()
    {
        mMaster = mInstrument.AddDiscrete("Engine Type", true, {"Hammer", "Pluck", "Bow"});
        mBypass = mInstrument.AddDiscrete("Keep Settings", true, {"Off", "On"});
        mHardness = mInstrument.AddFloat("Hardness", true, 0.4f);
        mCutoff = mInstrument.AddFloat("Cutoff", true, 0.3f);
        ParamDescriptor gain;
        gain.mName = "Gain";
        gain.mDefaultValue.SetFloat(0.5f);
        gain.mResetValue = 0.5f;
        gain.mMapping = PotardMapper(-60.0f, 12.0f, 1, 1.0f);
        mGain = mInstrument.Add(gain, true);
        mWave = mInstrument.AddDiscrete("Wave", true, {"Sine", "Saw", "Square", "Noise", "Off"});
        mSingle = mInstrument.AddDiscrete("Single", true, {"Only"});
        mStep1 = mInstrument.AddFloat("Step1", true, 0.1f);
        mStep2 = mInstrument.AddFloat("Step2", true, 0.2f);
        mStep3 = mInstrument.AddFloat("Step3", true, 0.3f);
        mCurve = mInstrument.AddData("Curve", 8);
        mBytes = mInstrument.AddData("Bytes", 3);
        mOdd = mInstrument.AddData("Odd", 6);
        mController.mSlotInstruments[0] = mInstrument.Id();
    }

    std::unique_ptr<ParamReseter> Create(const std::string& children, const std::string& attributes = {})
    {
        ActionElement element("<param_reseter src=\"Engine Type\" " + attributes + ">" + children + "</param_reseter>");
        return ParamReseter::Create(element.Node(), "param_reseter", ResolverFor(mInstrument.Id()), &mController, mShared);
    }

    std::string CreateError(const std::string& children, const std::string& attributes = {})
    {
        return ErrorOf([&] { Create(children, attributes); });
    }

    std::vector<uint8_t> Data(ParamId id)
    {
        const auto data = mController.FindParamData(id);
        return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>{};
    }

    TestInstrument mInstrument;
    FakeParamManager mController;
    FakePresetManager mPresets;
    SShared mShared;
    ParamId mMaster, mBypass, mHardness, mCutoff, mGain, mWave, mSingle, mStep1, mStep2, mStep3, mCurve, mBytes, mOdd;
};

const std::string kThreeChildren = "<child name=\"Hammer\"><param name=\"Hardness\" defaultvalnorm=\"0.9\"/></child>"
                                   "<child name=\"Pluck\"><param name=\"Hardness\" defaultvalnorm=\"0.1\"/></child>"
                                   "<child name=\"Bow\"/>"
                                   "<all><param name=\"Cutoff\"/></all>";
} // namespace

TEST_F(ReseterTest, ReadsResetValues)
{
    mShared.mDoubleConstants["HALF"] = 0.5;
    mShared.mDoubleConstants["STEPS"] = 3;
    mShared.mDoubleConstants["ONE"] = 1;
    const auto reseter = Create("<child name=\"Hammer\">"
                                "<param name=\"Hardness\" defaultvalnorm=\"HALF/2\"/>"
                                "<param name=\"Gain\" defaultvalmapped=\"-24\"/>"
                                "<param name=\"Wave\" default_item=\"2\"/>"
                                "<param name=\"Single\" default_item=\"0\"/>"
                                "<param name=\"Cutoff\"/>"
                                "<param name=\"Unknown\"/></child>"
                                "<child name=\"Pluck\"><param first=\"Step1\" nb=\"STEPS\" defaultvalnorm=\"1\"/>"
                                "<param first=\"Step1\" nb=\"0\"/></child>"
                                "<child name=\"Bow\">"
                                "<param name=\"Curve\" datainitval=\"0.5\"/>"
                                "<param name=\"Bytes\" datainitval=\"1,,2,3\" datainitype=\"bytes\"/>"
                                "<param name=\"Odd\" datainitval=\"7\" datainitype=\"byte\"/>"
                                "<param name=\"Odd\" datainitval=\"7\" datainitype=\"word\"/></child>"
                                "<all><param name=\"Cutoff\" defaultvalnorm=\"0\"/></all><all><param name=\"Curve\" datainitval=\"1\"/></all>",
                                "bypass-param=\"Keep Settings\" bypass-on-undo-redo=\"${ONE}\"");
    EXPECT_EQ(reseter->GetMaster(), mMaster);
    EXPECT_EQ(reseter->GetBypass(), mBypass);
    EXPECT_TRUE(reseter->GetBypassOnUndoRedo());
    const std::vector<ResetItemEntry>& entries = reseter->GetEntries();
    ASSERT_EQ(entries.size(), 3u);

    const std::vector<ResetFloatValue>& hammer = entries[0].mFloatValues;
    ASSERT_EQ(hammer.size(), 6u);
    EXPECT_FLOAT_EQ(hammer[0].mValue, 0.25f);
    EXPECT_FLOAT_EQ(hammer[1].mValue, 0.5f);  // -24 on -60..12
    EXPECT_FLOAT_EQ(hammer[2].mValue, 0.5f);  // item 2 of 5
    EXPECT_FLOAT_EQ(hammer[3].mValue, 0.0f);  // the only item
    EXPECT_FLOAT_EQ(hammer[4].mValue, 0.3f);  // the descriptor's reset value
    EXPECT_EQ(hammer[5].mId, kInvalidParamId); // unknown names stay, as the invalid id

    const std::vector<ResetFloatValue>& pluck = entries[1].mFloatValues;
    ASSERT_EQ(pluck.size(), 3u);
    EXPECT_EQ(pluck[0].mId, mStep1);
    EXPECT_EQ(pluck[2].mId, mStep3);
    EXPECT_FLOAT_EQ(pluck[2].mValue, 1.0f);

    const std::vector<ResetDataValue>& bow = entries[2].mDataValues;
    ASSERT_EQ(bow.size(), 4u);
    float halves[2] = {0.5f, 0.5f};
    std::vector<uint8_t> expectedCurve(8);
    std::memcpy(expectedCurve.data(), halves, 8);
    EXPECT_EQ(bow[0].mBytes, expectedCurve);
    EXPECT_EQ(bow[1].mBytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(bow[2].mBytes, (std::vector<uint8_t>(6, 7)));
    EXPECT_EQ(bow[3].mBytes, (std::vector<uint8_t>(6, 0))); // an unknown type leaves zeros

    // Several "all" elements add to the same lists.
    ASSERT_EQ(reseter->GetCommonFloatValues().size(), 1u);
    ASSERT_EQ(reseter->GetCommonDataValues().size(), 1u);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mMaster), 1u);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mBypass), 1u);
}

TEST_F(ReseterTest, CreationErrors)
{
    const std::string bow = "<child name=\"Bow\"/>";
    const std::string twoChildren = "<child name=\"Hammer\"/><child name=\"Pluck\"/>";
    struct Case
    {
        std::string children;
        std::string attributes;
        std::string message;
    };
    const Case cases[] = {
        {"", "src=\"Nope\"", "[ParamReseter] master param not found"},
        {"<unknown/>", "", "[ParamReseter] Unknown node unknown"},
        {"<child/>", "", "Attribute (name) required not defined"},
        {"<child name=\"Drum\"/>", "", "[ParamReseter] Child name:  Drum not in params names."},
        {twoChildren, "", "[ParamReseter] Number of child:  2 != Numbers of param values: 3"},
        {twoChildren + "<child name=\"Bow\"><param name=\"Hardness\" first=\"Step1\" nb=\"1\"/></child>", "",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."},
        {twoChildren + "<child name=\"Bow\"><param first=\"Step1\"/></child>", "",
         "[ParamReseter] param must either have a \"name\" attribute"},
        {twoChildren + "<child name=\"Bow\"><param name=\"Wave\" defaultvalnorm=\"0\" default_item=\"1\"/></child>", "",
         "[ParamReseter] param Wave: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive."},
        {twoChildren + "<child name=\"Bow\"><param name=\"Wave\" default_item=\"5\"/></child>", "",
         "[ParamReseter] Wave: default_item 5 invalid. Parameter has 5 discrete values."},
        {twoChildren + "<child name=\"Bow\"><param name=\"Wave\" default_item=\"-1\"/></child>", "",
         "[ParamReseter] Wave: default_item -1 invalid."},
        {twoChildren + "<child name=\"Bow\"><param name=\"Curve\"/></child>", "",
         "[ParamReseter] When using data, you must provide a data reset value."},
        {twoChildren + "<child name=\"Bow\"><param name=\"Odd\" datainitval=\"1\"/></child>", "",
         "When using datainitval, the datasize should be a multiple of 4"},
        {twoChildren + "<child name=\"Bow\"><param name=\"Odd\" datainitval=\"256\" datainitype=\"byte\"/></child>", "",
         "byte datainitval must be between 0 and 255."},
        {twoChildren + "<child name=\"Bow\"><param name=\"Bytes\" datainitval=\"1,2\" datainitype=\"bytes\"/></child>", "",
         "bytes datainitval : you need to provide as many values as there are bytes in the data. Expected `3` but found `2`"},
        {twoChildren + "<child name=\"Bow\"><param name=\"Bytes\" datainitval=\"1,300,2\" datainitype=\"bytes\"/></child>", "",
         "bytes datainitval must be between 0 and 255 (received token `300` at index 1)"},
        {twoChildren + "<child name=\"Bow\"><param first=\"Nope\" nb=\"2\"/></child>", "",
         "[ParamReseter] param first: Nope is not a parameter."},
        {twoChildren + bow, "bypass-on-undo-redo=\"maybe\"", "Invalid argument for attribute bypass-on-undo-redo in node param_reseter"},
    };
    for (const Case& c : cases)
    {
        ActionElement element("<param_reseter " + (c.attributes.rfind("src=", 0) == 0 ? c.attributes
                                                                                     : "src=\"Engine Type\" " + c.attributes) +
                              ">" + c.children + "</param_reseter>");
        const std::string error = ErrorOf([&] {
            ParamReseter::Create(element.Node(), "param_reseter", ResolverFor(mInstrument.Id()), &mController, mShared);
        });
        EXPECT_TRUE(StartsWith(error, c.message)) << c.children << "\n" << error;
    }

    // The master must be discrete.
    ActionElement continuous("<param_reseter src=\"Hardness\"/>");
    EXPECT_TRUE(StartsWith(ErrorOf([&] {
                               ParamReseter::Create(continuous.Node(), "param_reseter", ResolverFor(mInstrument.Id()),
                                                    &mController, mShared);
                           }),
                           "[ParamReseter] SrcParam must be discrete: Hardness [param_reseter]"));
}

TEST_F(ReseterTest, MasterChangesReset)
{
    const auto reseter = Create(kThreeChildren);
    struct Case
    {
        float master;
        bool resets;
        float hardness; ///< after the change
    };
    // 3 items: 0.0, 0.5 and 1.0 select items 0, 1 and 2; 0.33 selects 0 and 0.34 item 1.
    const Case cases[] = {
        {0.0f, true, 0.9f},  // the first change always resets, even to the current value
        {0.0f, false, 0.9f}, // the same value again does not
        {0.34f, true, 0.1f},
        {0.33f, true, 0.9f},
        {1.0f, true, 0.9f},  // "Bow" resets only the common values
        {0.5f, true, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.master);
        mController.SetQuietly(mHardness, 0.9f);
        mController.SetQuietly(mCutoff, 0.8f);
        mController.mWrites.clear();
        mController.Edit(mMaster, c.master, 7);
        EXPECT_EQ(!mController.mWrites.empty(), c.resets);
        EXPECT_FLOAT_EQ(mController.FloatOf(mCutoff), c.resets ? 0.3f : 0.8f);
        if (c.resets)
        {
            EXPECT_FLOAT_EQ(mController.FloatOf(mHardness), c.hardness);
            EXPECT_EQ(mController.mWrites.front().mOrigin, 7); // the writes carry the change's origin
            EXPECT_EQ(mController.mWrites.back().mId, mCutoff); // item values first, then the common ones
        }
    }
}

TEST_F(ReseterTest, WhenResettingIsNotAllowed)
{
    struct Case
    {
        const char* name;
        int32_t origin;
        bool presetLoading, restoring, busy, undoing;
    };
    const Case cases[] = {
        {"origin 1", 1, false, false, false, false},
        {"origin 4", 4, false, false, false, false},
        {"preset load", 0, true, false, false, false},
        {"state restore", 0, false, true, false, false},
        {"slot busy", 0, false, false, true, false},
        {"undo", 0, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeParamManager controller(mInstrument.Id());
        ActionElement element("<param_reseter src=\"Engine Type\" bypass-on-undo-redo=\"true\">" + kThreeChildren +
                              "</param_reseter>");
        const auto reseter =
            ParamReseter::Create(element.Node(), "param_reseter", ResolverFor(mInstrument.Id()), &controller, mShared);
        controller.mPresetLoading = c.presetLoading;
        controller.mRestoringState = c.restoring;
        controller.mBusy = c.busy;
        controller.mUndoing = c.undoing;
        controller.Edit(mMaster, 0.5f, c.origin);
        EXPECT_TRUE(controller.mWrites.empty());
        // The master's value was followed: the same value afterwards is no change.
        controller.mPresetLoading = controller.mRestoringState = controller.mBusy = controller.mUndoing = false;
        controller.Edit(mMaster, 0.5f);
        EXPECT_TRUE(controller.mWrites.empty());
        controller.Edit(mMaster, 0.0f);
        EXPECT_FALSE(controller.mWrites.empty());
    }

    // Undo and redo reset when "bypass-on-undo-redo" is not set.
    const auto reseter = Create(kThreeChildren);
    mController.mUndoing = true;
    mController.Edit(mMaster, 1.0f);
    EXPECT_FALSE(mController.mWrites.empty());
}

TEST_F(ReseterTest, BypassParameter)
{
    const auto reseter = Create(kThreeChildren, "bypass-param=\"Keep Settings\"");
    mController.Edit(mBypass, 0.5f);
    EXPECT_TRUE(reseter->IsBypassed());
    mController.Edit(mMaster, 1.0f);
    EXPECT_TRUE(mController.mWrites.empty());
    mController.Edit(mBypass, 0.0f);
    mController.Edit(mMaster, 1.0f); // followed while bypassed: no change now
    EXPECT_TRUE(mController.mWrites.empty());
    mController.Edit(mMaster, 0.0f);
    EXPECT_FALSE(mController.mWrites.empty());
}

TEST_F(ReseterTest, ResetsDataValues)
{
    const auto reseter = Create("<child name=\"Hammer\"><param name=\"Bytes\" datainitval=\"4,5,6\" datainitype=\"bytes\"/></child>"
                                "<child name=\"Pluck\"/><child name=\"Bow\"/>");
    mController.Edit(mMaster, 0.0f);
    EXPECT_EQ(Data(mBytes), (std::vector<uint8_t>{4, 5, 6}));
}

TEST_F(ReseterTest, ResetOnLoad)
{
    mController.mPresetManager = &mPresets;
    ActionElement element("<param_reseter_onload param=\"Hardness\"/>");
    auto reseter = ParamReseterOnLoad::Create(element.Node(), "param_reseter_onload", ResolverFor(mInstrument.Id()),
                                              &mController, mShared);
    EXPECT_EQ(reseter->GetParam(), mHardness);
    EXPECT_EQ(mPresets.mListeners.size(), 1u);

    mController.SetQuietly(mHardness, 0.9f);
    mController.mPresetLoading = true;
    mPresets.FinishPresetLoad();
    ASSERT_EQ(mController.mWrites.size(), 1u);
    EXPECT_EQ(mController.mWrites[0].mOrigin, 2);
    EXPECT_FLOAT_EQ(mController.FloatOf(mHardness), 0.4f);

    // Never during a state restore, nor when no preset is loading.
    mController.mWrites.clear();
    mController.mRestoringState = true;
    mPresets.FinishPresetLoad();
    mController.mRestoringState = false;
    mController.mPresetLoading = false;
    reseter->OnCurrentPresetChanged();
    EXPECT_TRUE(mController.mWrites.empty());

    reseter.reset();
    EXPECT_TRUE(mPresets.mListeners.empty());

    // Constants in the name are expanded twice; a missing "param" is an error.
    mShared.mStringConstants["WHAT"] = "WHICH";
    mShared.mStringConstants["WHICH"] = "Cutoff";
    ActionElement twice("<param_reseter_onload param=\"WHAT\"/>");
    EXPECT_EQ(ParamReseterOnLoad::Create(twice.Node(), "x", ResolverFor(mInstrument.Id()), &mController, mShared)->GetParam(),
              mCutoff);
    ActionElement missing("<param_reseter_onload/>");
    EXPECT_TRUE(StartsWith(ErrorOf([&] {
                               ParamReseterOnLoad::Create(missing.Node(), "x", ResolverFor(mInstrument.Id()), &mController,
                                                          mShared);
                           }),
                           "Attribute (param) required not defined"));
}
