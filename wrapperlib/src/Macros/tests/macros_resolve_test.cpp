// Destination conditions and display rules resolved against live parameter values.

#include "helpers/ActionsTestHarness.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/Macros/InstrumentMappingData.h"

#include <gtest/gtest.h>

namespace
{
using namespace Corvane::WrapperLib::ActionsTesting;
using namespace Corvane::WrapperLib;

// Runs destination XML through the real parser and resolver against a fake instrument, and checks
// which parameter, range and log lines come out. A small instrument is registered in slot 0, and
// its parameters' current values decide which conditions hold. Tests pass a "dest" element as
// text, which is parsed and then resolved for that instrument and slot, while the display rules
// are looked up directly from the same values. GoogleTest builds a new fixture for each test, so a
// value changed in one test does not reach the next.
class MappingResolveTest : public ::testing::Test
{
protected:
    MappingResolveTest()
    {
        mType = mInstrument.AddDiscrete("Type", false, {"a", "b", "c"}, 0.5f);
        mInstrument.AddFloat("Level", false, 0.7f);
        mInstrument.AddFloat("Other", false, 0.25f);
        mSample = mInstrument.AddData(
            "Sample", static_cast<uint32_t>(SerializeAudioSample(ISamplesManager::AudioSample{}).size()));
        // Resolve and the display rule lookup both ask about slot 0, so the instrument has to
        // stand there for condition names to be found.
        mParams.mSlotInstruments[0] = mInstrument.Id();
    }

    /// The one destination of a "dest" element.
    MappingDestination Destination(const std::string& xml)
    {
        // The "list" wrapper gives the loader a parent node whose children are the destinations,
        // so a case needs to spell out only its "dest" element.
        const std::unique_ptr<XmlDocument> document = ParseXmlString("<list>" + xml + "</list>", false);
        std::vector<MappingDestination> destinations;
        ParamMappingInstrumentData data;
        data.LoadDefaultParams(document->GetFirstNode(), destinations);
        // at() throws if nothing was parsed, so a malformed case fails its test instead of reading
        // past an empty vector. The result is returned by value and outlives the local vector.
        return destinations.at(0);
    }

    ResolvedDestination Resolve(const std::string& xml)
    {
        return ResolveMappingDestination(Destination(xml), mInstrument.Id(), 0, mParams, mProxy);
    }

    TempTree mTree;
    // Must stay declared after mTree: members are initialised in declaration order, and the log's
    // path comes from the tree.
    LogCapture mLog{mTree.Path("log.conf"), {"parameters"}};
    TestInstrument mInstrument;
    FakeParamManager mParams;
    InstrumentParamDescProxy mProxy;
    ParamId mType = -1;
    ParamId mSample = -1;
};

// A condition on the "dest" itself wins over its children: the first case gives P although Type is
// at item 1 and the child would hold. A discrete_value of -1 sets no discrete test, and
// greater_than also holds at equality, as Level 0.7 against 0.7 gives Q. A failed condition passes
// on to the next one, giving N, unless it has an else_param, which ends the search with E.
TEST_F(MappingResolveTest, ConditionsPickTheParameter)
{
    struct Case
    {
        std::string dest;
        std::string expected;
    };
    // Type stands at item 1 (0.5 of three items), Level at 0.7, Other at 0.25.
    const std::vector<Case> cases = {
        {"<dest name=\"Own\" if=\"1\" param=\"P\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\"/></dest>", "P"},
        {"<dest name=\"Own\"><condition if=\"Level\" param=\"Q\" discrete_value=\"-1\"/></dest>", "Q"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\"/></dest>", "Q"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"2\"/></dest>", "Own"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" not_discrete_value=\"2\"/></dest>", "Q"},
        {"<dest name=\"Own\"><condition if=\"Level\" param=\"Q\" greater_than=\"0.7\"/></dest>", "Q"},
        {"<dest name=\"Own\"><condition if=\"Level\" param=\"Q\" less_than=\"0.5\"/></dest>", "Own"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\" and_if=\"Level\" "
         "and_value=\"0.7\"/></dest>",
         "Q"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\" and_if=\"Level\" "
         "and_value=\"0.25\"/></dest>",
         "Own"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\" and_if=\"Level\" "
         "and_value=\"0.7\" and2_if=\"Other\" and2_value=\"0.25\"/></dest>",
         "Q"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\" and_if=\"Level\" "
         "and_value=\"0.7\" and2_if=\"Other\" and2_value=\"0.7\"/></dest>",
         "Own"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"2\" else_param=\"E\"/>"
         "<condition if=\"1\" param=\"N\"/></dest>",
         "E"},
        {"<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"2\"/><condition if=\"1\" "
         "param=\"N\"/></dest>",
         "N"},
        {"<dest name=\"Own\"><condition if=\"Sample\" param=\"Q\" sample_active=\"1\"/></dest>", "Own"},
    };
    for (const Case& test : cases)
    {
        // All cases share one expectation, so the trace names the XML that failed.
        SCOPED_TRACE(test.dest);
        EXPECT_EQ(Resolve(test.dest).paramName, test.expected);
    }
}

// The range is merged field by field: min 0.1 is kept from the destination because the chosen
// condition sets only max, 0.3.
TEST_F(MappingResolveTest, ChosenConditionBringsItsRangeAndSamplesCount)
{
    const ResolvedDestination chosen =
        Resolve("<dest name=\"Own\" min=\"0.1\"><condition if=\"1\" param=\"Q\" max=\"0.3\"/></dest>");
    EXPECT_EQ(chosen.range.min, "0.1");
    EXPECT_EQ(chosen.range.max, "0.3");

    // The same sample_active condition gives "Own" while the parameter holds no sample; with a
    // stored record it must give Q.
    const std::vector<uint8_t> record = SerializeAudioSample(ISamplesManager::AudioSample("kick.wav", 1));
    ParamValue value;
    value.SetData(record.data(), record.size());
    mParams.SetQuietly(mSample, value);
    EXPECT_EQ(Resolve("<dest name=\"Own\"><condition if=\"Sample\" param=\"Q\" sample_active=\"1\"/></dest>").paramName,
              "Q");
}

// An unknown first name ends the search, unlike a condition that is merely false: the following
// if="1" would give N, yet "Own" and its max of 0.9 remain.
TEST_F(MappingResolveTest, UnknownNameIsLoggedAndTheDestinationStands)
{
    const ResolvedDestination resolved = Resolve("<dest name=\"Own\" max=\"0.9\"><condition if=\"Nope\" param=\"Q\" "
                                                 "greater_than=\"0\"/><condition if=\"1\" param=\"N\"/></dest>");
    EXPECT_EQ(resolved.paramName, "Own");
    EXPECT_EQ(resolved.range.max, "0.9");
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError, "ParamMappingMgr: Can't find parameter 'Nope' in slot 0"));

    // An unknown second or third name skips only its own test.
    EXPECT_EQ(Resolve("<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\" and_if=\"Gone\" "
                      "and_value=\"0.3\"/></dest>")
                  .paramName,
              "Q");
    // The log is not cleared between steps, so each step uses a different unknown name to match
    // its own message.
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError, "ParamMappingMgr: Can't find parameter 'Gone' in slot 0"));
    EXPECT_EQ(Resolve("<dest name=\"Own\"><condition if=\"Type\" param=\"Q\" discrete_value=\"1\" and_if=\"Level\" "
                      "and_value=\"0.7\" and2_if=\"Lost\" and2_value=\"0.3\"/></dest>")
                  .paramName,
              "Q");
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError, "ParamMappingMgr: Can't find parameter 'Lost' in slot 0"));
}

TEST_F(MappingResolveTest, DisplayRulesFollowTheDiscreteCondition)
{
    // The three rules for "B" ahead of the matching one show that a rule with an unknown
    // parameter, or one on the continuous Level, is passed over without ending the search.
    const std::vector<ParamDisplayRule> rules = {{"A", "always", "", -1},
                                                 {"B", "unknown", "Nope", 1},
                                                 {"B", "continuous", "Level", 0},
                                                 {"B", "b1", "Type", 1},
                                                 {"B", "b0", "Type", 0}};
    const auto name = [&](const std::string& param) {
        const std::optional<ParamDisplayRule> rule = FindParamDisplayRule(rules, param, mInstrument.Id(), 0, mParams);
        return rule ? rule->displayName : std::string("none");
    };
    EXPECT_EQ(name("A"), "always");
    EXPECT_EQ(name("B"), "b1");
    EXPECT_EQ(name("C"), "none");
    // Moves Type from item 1 to item 0. The lookup reads live values on each call, so the same
    // rules now give "b0".
    mParams.SetQuietly(mType, ParamValue(0.0f));
    EXPECT_EQ(name("B"), "b0");
}

} // namespace
