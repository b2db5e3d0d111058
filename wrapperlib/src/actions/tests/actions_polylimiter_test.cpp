// The polyphony limiter: its element, the voice counts of items, and the limits it applies
// when an instrument is installed and when its parameters change.
#include "helpers/ActionsTestHarness.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
using Corvane::JuceCorvaneLib::kProductInstrumentId;
// The second instrument of these tests. The fixture gives it a name so that XML can refer to it,
// but a limiter has an entry for it just where a test writes an element for it.
constexpr uint32_t kOther = 28;

// Wraps instrument elements in the root element that PolyLimiter::Create reads. Settings of the
// whole limiter, such as the display parameter or the slot, go in the second argument; left empty,
// it leaves a space in the tag, which is still well-formed XML.
std::string Limiter(const std::string& instruments, const std::string& attributes = {})
{
    return "<poly_limiter " + attributes + ">" + instruments + "</poly_limiter>";
}

/// An instrument with the parameters a limiter works on, all internal (slot 0 requires it).
class PolyLimiterTest : public ::testing::Test
{
protected:
    // The last number of a discrete parameter is a normalised value, where item i of n stands at i
    // / (n - 1). Polyphony at 1.0 is therefore 16 voices, Unison at 0.0 is 1 voice, and 8 voices
    // of Polyphony would be 3 / 4 = 0.75.
    PolyLimiterTest()
    {
        mPoly = mInstrument.AddDiscrete("Polyphony", true, {"1", "2", "4", "8", "16"}, 1.0f);
        mUnison = mInstrument.AddDiscrete("Unison", true, {"1", "2", "4", "8", "16", "32"}, 0.0f);
        mUnisonOn = mInstrument.AddDiscrete("Unison On", true, {"Off", "On"}, 1.0f);
        mPolyOff = mInstrument.AddDiscrete("Poly Off", true, {"Off", "On"}, 0.0f);
        mDisplay = mInstrument.AddDiscrete("Voices", true, {"1", "2", "4", "8", "16"}, 0.0f);
        mOutput = mInstrument.AddDiscrete("Engine Voices", true, {"1", "2", "4", "8", "16"}, 0.0f);
        // With 7 entries against the 6 of Unison, the same index gives different positions in the
        // two lists: index 3 is 3 / 6 = 0.5 here and 3 / 5 = 0.6 there.
        mWidePoly = mInstrument.AddDiscrete("Wide Polyphony", true, {"2", "4", "8", "16", "24", "32", "64"}, 1.0f);
        mContinuous = mInstrument.AddFloat("Continuous", true, 0.5f);
        // The one parameter of this fixture that is not internal. It is there to be refused when a
        // limiter of slot 0 is installed.
        mHostPoly = mInstrument.AddDiscrete("Host Polyphony", false, {"1", "2", "4"}, 1.0f);
        mDrive = mInstrument.AddFloat("Drive", true, 0.0f);
        mMode = mInstrument.AddDiscrete("Mode", true, {"A", "B", "C", "D", "E"}, 0.0f);
        mInstrument.AddPolyReserved();
        mController.mSlotInstruments[0] = mInstrument.Id();
        // The names must be registered before a limiter is created: Create looks up the name
        // attribute among them and throws when there is no match.
        mController.mInstrumentNames[kProductInstrumentId] = "Tessaro3";
        mController.mInstrumentNames[kOther] = "Tessaro2";
    }

    // The XML element is destroyed when this returns, while the tests go on to install instruments
    // and read configurations. The limiter must therefore have taken over what it needs from the
    // node by then. The actions slot is the one a limiter gets when its XML has no slot_id.
    std::unique_ptr<PolyLimiter> Create(const std::string& xml, uint32_t actionsSlot = 0)
    {
        ActionElement element(xml);
        return PolyLimiter::Create(element.Node(), actionsSlot, mController, mShared);
    }

    // Runs a creation for its exception alone: the limiter is dropped and the message handed back
    // for a prefix comparison.
    std::string CreateError(const std::string& xml)
    {
        return ErrorOf([&] { Create(xml); });
    }

    // Finds one of the instrument's reserved parameters by name. The lookup result is dereferenced
    // directly, so the name has to exist in the instrument.
    ParamId Reserved(const char* name) { return *ParameterDescriptors::GetParamIdxFromName(mInstrument.Id(), name); }

    // Limiters work on the controller as long as they live. The tests keep them in local
    // variables, which are destroyed before these fixture members.
    TestInstrument mInstrument;
    FakeParamManager mController;
    SShared mShared;
    ParamId mPoly, mUnison, mUnisonOn, mPolyOff, mDisplay, mOutput, mWidePoly, mContinuous, mHostPoly, mDrive, mMode;
};
} // namespace

TEST_F(PolyLimiterTest, CreationErrors)
{
    struct Case
    {
        const char* xml;
        const char* message;
    };
    // The value 2147483648 is one more than an int32_t can hold, so it must be rejected and not
    // wrapped to a negative count. The text "2 +" fails because voice counts are parsed as
    // expressions and this one lacks its second operand.
    const Case cases[] = {
        {"<instrument name=\"Nope3\"/>", "poly_limiter: Unknown instrument \"Nope3\"."},
        {"<instrument name=\"\"/>", "poly_limiter: Unknown instrument \"\"."},
        {"<instrument/>", "Attribute (name) required not defined"},
        {"<instrument name=\"Tessaro3\" max_voices_single=\"8\"/>",
         "PolyLimiter: Tessaro3: max_voices_multi required if you have max_voices_single"},
        {"<instrument name=\"Tessaro3\" budget_multi=\"8\"/>",
         "PolyLimiter: Tessaro3: budget_single required if you have budget_multi"},
        {"<instrument name=\"Tessaro3\"><param name=\"Drive\"/></instrument>",
         "Attribute (scaled_value) required not defined"},
        {"<instrument name=\"Tessaro3\"><param scaled_value=\"1\"/></instrument>", "Attribute (name) required not defined"},
        {"<instrument name=\"Tessaro3\" max_voices=\"2147483648\"/>",
         "attribute max_voices too big: 2147483648 (max 2147483647)"},
        {"<instrument name=\"Tessaro3\" max_voices=\"2 +\"/>", "Unexpected end"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(StartsWith(CreateError(Limiter(c.xml)), c.message)) << c.xml << "\n" << CreateError(Limiter(c.xml));
    // There is no instrument element here, so the message can come from the slot check alone.
    EXPECT_TRUE(StartsWith(CreateError(Limiter("", "slot_id=\"3\"")), "PolyLimiter: slot_id 3 names no slot"));
}

TEST_F(PolyLimiterTest, ReadsSingleAndMultiConfigurations)
{
    // Attribute values may use shared constants: VOICES gives 32 for the single configuration and
    // VOICES/2 gives 16 for the multi one.
    mShared.mDoubleConstants["VOICES"] = 32;
    const auto limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Polyphony\" poly_off_param=\"Poly Off\" "
                                        "max_voices_single=\"VOICES\" max_voices_multi=\"VOICES/2\" budget=\"500\" "
                                        "max_allowed_cpu=\"80\">"
                                        "<param name=\"Drive\" scaled_value_single=\"0.25\" scaled_value_multi=\"0.5\"/>"
                                        "<param name=\"Mode\" scaled_value=\"2\"/>"
                                        "</instrument><other/>"
                                        "<instrument name=\"Tessaro2\" poly_on_param=\"Unison On\" poly_off_param=\"Poly Off\"/>",
                                        "poly_display_param=\"Voices\""),
                                1);
    // Slot 1 comes from the last argument of Create, as the XML has no slot_id.
    EXPECT_EQ(limiter->GetSlot(), 1u);
    // The origin depends on the slot, 13 for slot 1 and 14 for slot 2 below, so the writes of
    // limiters in these two slots can be told apart.
    EXPECT_EQ(limiter->GetOriginId(), 13);
    EXPECT_EQ(limiter->GetDisplayParam(), mDisplay);
    const PolyLimiter::PolyConfigsByInstrument& table = limiter->GetPolyConfigs();
    // Two entries from three child elements: the element named other is skipped without an error.
    ASSERT_EQ(table.size(), 2u);
    // Index 0 holds the single configuration and index 1 the multi one. Attributes without a
    // suffix, such as budget or poly_param, fill both.
    const InstrumentPolyConfig& single = table.at(kProductInstrumentId)[0];
    const InstrumentPolyConfig& multi = table.at(kProductInstrumentId)[1];
    EXPECT_EQ(single.mPolyParam, "Polyphony");
    EXPECT_EQ(multi.mPolyParam, "Polyphony");
    // A polyphony-off parameter is kept in the same field as a polyphony-on one; the invert flag
    // tells how to read it.
    EXPECT_EQ(single.mPolyOnParam, "Poly Off");
    EXPECT_TRUE(multi.mInvertPolyOn);
    EXPECT_EQ(single.mMaxVoices, 32);
    EXPECT_EQ(multi.mMaxVoices, 16);
    EXPECT_EQ(multi.mBudget, 500);
    EXPECT_FLOAT_EQ(multi.mMaxAllowedCpu, 80.0f);
    ASSERT_EQ(single.mFixedParams.size(), 2u);
    ASSERT_EQ(multi.mFixedParams.size(), 2u);
    // Fixed parameters keep their XML order, so index 0 is Drive, with a value for each
    // configuration, and index 1 is Mode, whose plain scaled_value goes to both.
    EXPECT_FLOAT_EQ(single.mFixedParams[0].mScaledValue, 0.25f);
    EXPECT_FLOAT_EQ(multi.mFixedParams[0].mScaledValue, 0.5f);
    EXPECT_FLOAT_EQ(multi.mFixedParams[1].mScaledValue, 2.0f);
    // A polyphony-on parameter wins over a polyphony-off one.
    EXPECT_EQ(table.at(kOther)[0].mPolyOnParam, "Unison On");
    EXPECT_FALSE(table.at(kOther)[0].mInvertPolyOn);

    // The slot defaults to the slot of the actions file; an instrument element read twice reuses its entry.
    const auto repeated = Create(Limiter("<instrument name=\"Tessaro3\" max_voices=\"8\"><param name=\"Drive\" scaled_value=\"1\"/></instrument>"
                                         "<instrument name=\"Tessaro3\" poly_param=\"Polyphony\"><param name=\"Mode\" scaled_value=\"1\"/></instrument>"),
                                 2);
    EXPECT_EQ(repeated->GetSlot(), 2u);
    EXPECT_EQ(repeated->GetOriginId(), 14);
    const InstrumentPolyConfig& again = repeated->GetPolyConfigs().at(kProductInstrumentId)[1];
    EXPECT_EQ(again.mPolyParam, "Polyphony");
    // The second element sets the attributes anew: it has no max_voices, so the 8 of the first one
    // goes back to 0, which means no maximum. Fixed parameters add up instead, Drive from the
    // first element and Mode from the second.
    EXPECT_EQ(again.mMaxVoices, 0);
    EXPECT_EQ(again.mFixedParams.size(), 2u);
}

TEST_F(PolyLimiterTest, VoiceCountsOfItems)
{
    const ParamId voices = mInstrument.AddDiscrete("Voice Modes", true, {"Mono", "LEGATO", "16 voices", "Full", "Poly"},
                                                   0.0f, {0, 1, 2, 63, -1});
    // The item text comes before the processor value: LEGATO has value 1 but counts 1 voice, not
    // 2, and "16 voices" has value 2 but counts 16. Where the text tells nothing, the count is the
    // value plus one, so 63 gives 64 and -1 gives 0.
    EXPECT_EQ(PolyLimiter::VoiceCountsOfItems(mController.GetParamDescriptor(voices)),
              (std::vector<int32_t>{1, 1, 16, 64, 0}));
}

TEST_F(PolyLimiterTest, LimitsPolyphonyByMaximumOverUnison)
{
    struct Case
    {
        const char* name;
        int maxVoices;
        // Items are 1, 2, 4, 8, 16, so 0.25 asks for 2 voices, 0.75 for 8 and 1.0 for 16.
        float polyphony; ///< normalised
        float unison;    ///< normalised (items 1, 2, 4, 8, 16, 32)
        float cachedPolyphony;
        float shown;     ///< display item value
    };
    const Case cases[] = {
        // 16 voices over 4 unison voices allow 4: a setting of 8 is shown as 4, position 2 / 4.
        {"unison4", 16, 0.75f, 0.4f, 0.5f, 0.5f},
        // Within the limit nothing changes.
        {"within", 16, 0.25f, 0.4f, 0.25f, 0.25f},
        // Without a maximum the polyphony is never limited and the display follows it.
        {"nomax", 0, 1.0f, 1.0f, 1.0f, 1.0f},
        // A unison count equal to the maximum allows 1: the polyphony falls back to its first entry.
        {"unisonEqualsMax", 16, 1.0f, 0.7f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh controller for each case keeps values, recorded writes and listeners of one case
        // out of the next. It shadows the fixture's controller in purpose, so the instrument name
        // has to be registered again and PolyLimiter::Create is called directly.
        FakeParamManager controller(mInstrument.Id());
        controller.mInstrumentNames[kProductInstrumentId] = "Tessaro3";
        controller.SetQuietly(mPoly, c.polyphony);
        controller.SetQuietly(mUnison, c.unison);
        ActionElement element(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Polyphony\" unison_param=\"Unison\" "
                                      "max_voices=\"" + std::to_string(c.maxVoices) + "\"/>",
                                      "poly_display_param=\"Voices\""));
        const auto limiter = PolyLimiter::Create(element.Node(), 0, controller, mShared);
        limiter->SetInstrument(kProductInstrumentId, false);
        // The limited value lives in the cache and on the display. The player's own polyphony
        // setting is left as it was, so it can apply again once the unison count drops.
        EXPECT_FLOAT_EQ(limiter->GetCachedPolyphonyPosition(), c.cachedPolyphony);
        EXPECT_FLOAT_EQ(controller.FloatOf(mDisplay), c.shown);
        // The polyphony parameter is refreshed with its own value under the limiter's origin.
        for (const FakeParamManager::Write& write : controller.WritesTo(mPoly))
        {
            EXPECT_EQ(write.mOrigin, limiter->GetOriginId());
            EXPECT_FLOAT_EQ(write.mValue.GetFloat(), c.polyphony);
        }
    }
}

TEST_F(PolyLimiterTest, AUnisonItemOfNoVoicesCountsAsOne)
{
    // Processor value -1 counts 0 voices: the maximum is then shared by one voice per note.
    const ParamId unison = mInstrument.AddDiscrete("Poly Unison", true, {"Off", "Poly"}, 0.0f, {0, -1});
    // The setting of 16 is above the maximum of 8, so the limit has to act. With the 0 voices of
    // the unison item taken as 1, it is 8 / 1 = 8 voices, index 3 of 5.
    mController.SetQuietly(mPoly, 1.0f); // 16
    mController.SetQuietly(unison, 1.0f);
    const auto limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Polyphony\" "
                                        "unison_param=\"Poly Unison\" max_voices=\"8\"/>",
                                        "poly_display_param=\"Voices\""));
    limiter->SetInstrument(kProductInstrumentId, false);
    EXPECT_FLOAT_EQ(limiter->GetCachedPolyphonyPosition(), 0.75f); // 8 of 1/2/4/8/16
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 0.75f);
    // A count of 0 does not exceed the maximum, so the unison position stays where it was set.
    EXPECT_FLOAT_EQ(limiter->GetCachedUnisonPosition(), 1.0f);
}

TEST_F(PolyLimiterTest, UnisonAboveTheMaximum)
{
    // The unison position falls back to the index of the last polyphony entry that fits the
    // maximum (16, index 3 of 2/4/8/16/24/32/64) over the 6 unison items: 3 / 5.
    mController.SetQuietly(mWidePoly, 1.0f);
    mController.SetQuietly(mUnison, 1.0f); // 32 voices
    auto limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Wide Polyphony\" unison_param=\"Unison\" "
                                  "max_voices=\"16\"/>"));
    limiter->SetInstrument(kProductInstrumentId, false);
    EXPECT_FLOAT_EQ(limiter->GetCachedUnisonPosition(), 0.6f);
    // This limiter names no unison_on_param, so there is no switch to turn off and the state stays
    // on.
    EXPECT_FLOAT_EQ(limiter->GetCachedUnisonState(), 1.0f);
    // The unison read (32) stays above the maximum: the polyphony falls to its first entry.
    EXPECT_FLOAT_EQ(limiter->GetCachedPolyphonyPosition(), 0.0f);
    // The fallback is not just cached: the unison parameter itself receives a write.
    EXPECT_FALSE(mController.WritesTo(mUnison).empty());

    // With a unison-on switch and a first unison entry already above the maximum, unison is
    // switched off and the polyphony is limited by the maximum alone.
    const ParamId bigUnison = mInstrument.AddDiscrete("Big Unison", true, {"4", "8"}, 1.0f);
    mController.SetQuietly(mPoly, 1.0f);
    limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Polyphony\" unison_param=\"Big Unison\" "
                             "unison_on_param=\"Unison On\" max_voices=\"2\"/>"));
    // Both unison items, 4 and 8, exceed the maximum of 2, so no position would fit and the switch
    // is the way out.
    limiter->SetInstrument(kProductInstrumentId, false);
    EXPECT_FLOAT_EQ(limiter->GetCachedUnisonState(), 0.0f);
    EXPECT_FLOAT_EQ(limiter->GetCachedPolyphonyPosition(), 0.25f); // 2 voices, index 1 of 5
    (void)bigUnison;
}

TEST_F(PolyLimiterTest, FollowsChangesOfWatchedParameters)
{
    mController.SetQuietly(mPoly, 0.25f);
    mController.SetQuietly(mUnison, 0.0f);
    const auto limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Polyphony\" unison_param=\"Unison\" "
                                        "poly_off_param=\"Poly Off\" max_voices=\"16\"/>",
                                        "poly_display_param=\"Voices\""));
    limiter->SetInstrument(kProductInstrumentId, false);
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 0.25f);

    // With 1 unison voice the full maximum of 16 is allowed, so a setting of 16 is shown
    // unchanged.
    mController.Edit(mPoly, 1.0f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 1.0f);
    mController.Edit(mUnison, 0.4f); // 4 unison voices: 4 allowed
    EXPECT_FLOAT_EQ(limiter->GetCachedPolyphonyPosition(), 0.5f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 0.5f);
    // A polyphony-off switch at 1.0 shows 1 voice.
    mController.Edit(mPolyOff, 1.0f);
    // Position 0.0 is the display item "1". The switch wins over the limited polyphony of 4
    // voices, which was shown as 0.5 until now.
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 0.0f);

    // Changes carrying the limiter's own origin are not fed back.
    mController.mWrites.clear();
    mController.Edit(mPolyOff, 0.0f, limiter->GetOriginId());
    // Edit does not record the edit itself in mWrites, so an empty list means that the limiter
    // answered with nothing. Without this check on the origin its own writes would come back to it
    // as new changes.
    EXPECT_TRUE(mController.mWrites.empty());

    // Instrument 0 detaches: later changes do nothing.
    limiter->SetInstrument(0, false);
    EXPECT_FALSE(limiter->GetPolyphonyParam());
    mController.mWrites.clear();
    mController.Edit(mPoly, 0.0f);
    mController.Edit(mUnison, 1.0f);
    EXPECT_TRUE(mController.mWrites.empty());
    // Detaching removes the registration itself; the limiter does not merely ignore what it hears.
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mPoly), 0u);
}

TEST_F(PolyLimiterTest, OutputPolyphonyDrivesTheDisplay)
{
    const auto limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Polyphony\" "
                                        "output_poly_param=\"Engine Voices\" max_voices=\"16\"/>",
                                        "poly_display_param=\"Voices\""));
    limiter->SetInstrument(kProductInstrumentId, false);
    // Polyphony stands at 16 voices within a maximum of 16, which would show as 1.0 if it drove
    // the display.
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 0.0f); // the output parameter owns the display
    mController.Edit(mOutput, 0.75f);                       // 8 voices
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 0.75f);
}

TEST_F(PolyLimiterTest, InstallingWritesReservedAndFixedValues)
{
    const auto limiter = Create(Limiter("<instrument name=\"Tessaro3\" max_voices_single=\"256\" max_voices_multi=\"128\" "
                                        "budget=\"250\" max_allowed_cpu=\"150\">"
                                        "<param name=\"Mode\" scaled_value=\"2.7\"/>"
                                        "<param name=\"Drive\" scaled_value=\"0.75\"/>"
                                        "<param name=\"Missing\" scaled_value=\"1\"/></instrument>",
                                        "poly_display_param=\"Voices\""));
    // The second argument picks the multi configuration, hence a maximum of 128 and not 256.
    limiter->SetInstrument(kProductInstrumentId, true);
    EXPECT_EQ(limiter->GetMaxVoices(), 128);
    // The reserved parameters are normalised: the maximum over 512 gives 0.25, and the budget of
    // 250 gives 0.25 as well. The allowed CPU of 150 is cut to the ceiling before it is written.
    EXPECT_FLOAT_EQ(mController.FloatOf(Reserved("PolyLimiter")), 128.0f / 512.0f);
    EXPECT_FLOAT_EQ(mController.FloatOf(Reserved("PolyBudget")), 0.25f);
    EXPECT_FLOAT_EQ(mController.FloatOf(Reserved("PolyMaxAllowedCPU")), 1.0f); // the ceiling is 100 %
    // A scaled value for a discrete parameter is cut to a whole item, 2.7 to 2, and written as 2 /
    // 4. The parameter named Missing does not exist and is passed over without stopping the
    // installation.
    EXPECT_FLOAT_EQ(mController.FloatOf(mMode), 0.5f);                          // item 2 of 5
    EXPECT_FLOAT_EQ(mController.FloatOf(mDrive), 0.75f);
    // Without a polyphony parameter there is no item list to give a position, so the cache holds
    // the maximum itself, outside the usual range of 0 to 1.
    EXPECT_FLOAT_EQ(limiter->GetCachedPolyphonyPosition(), 128.0f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mDisplay), 1.0f); // at most 16 shown
    for (const FakeParamManager::Write& write : mController.mWrites)
        EXPECT_EQ(write.mOrigin, limiter->GetOriginId());

    // An instrument without entry keeps the previous maximum and writes it again.
    mController.mWrites.clear();
    limiter->SetInstrument(kOther, false);
    ASSERT_EQ(mController.WritesTo(Reserved("PolyLimiter")).size(), 1u);
    EXPECT_FLOAT_EQ(mController.FloatOf(Reserved("PolyLimiter")), 128.0f / 512.0f);
}

TEST_F(PolyLimiterTest, ParametersThatCannotBeLimited)
{
    // A host polyphony parameter of slot 0 is refused when the instrument is installed.
    auto limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Host Polyphony\"/>"));
    // Creation accepts the name, since the parameter is resolved and checked when an instrument is
    // installed. The refusal therefore comes out of SetInstrument.
    EXPECT_TRUE(StartsWith(ErrorOf([&] { limiter->SetInstrument(kProductInstrumentId, false); }),
                           "PolyLimiter must be used with internal parameters only param:Host Polyphony"));

    // A continuous one is logged and ignored; a missing one is ignored silently.
    const TempTree logFolder;
    // Capturing starts before the limiter is installed, as the message appears during
    // installation. The folder is declared first so that it outlives the capture that uses a path
    // in it.
    LogCapture log(logFolder.Path("log.conf"), {"parameters"});
    limiter = Create(Limiter("<instrument name=\"Tessaro3\" poly_param=\"Continuous\" unison_param=\"Missing\" max_voices=\"8\"/>"));
    limiter->SetInstrument(kProductInstrumentId, false);
    EXPECT_FALSE(limiter->GetPolyphonyParam());
    EXPECT_TRUE(log.Contains("PolyLimiter : parameter Continuous in slot 0 should be discrete"));
    // Losing both parameters does not stop the installation: the maximum still reaches the
    // reserved parameter.
    EXPECT_FLOAT_EQ(mController.FloatOf(Reserved("PolyLimiter")), 8.0f / 512.0f);
}
