// The "param" element: names, processor routing, data, defaults, host and descriptor flags,
// mapping roles, knob mappings and versioned mappings.

#include "helpers/DescriptionFixture.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/xml/XmlDocument.h"
#include "wrapperlib/src/CorvaneProcessor/ParamAttributes.h"
#include "wrapperlib/src/CorvaneProcessor/ParamMappingReader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Corvane::WrapperLib::DescriptionTesting;

/// Loads one host parameter (and optionally internal ones) and gives the result.
class ParamTest : public DescriptionTest
{
protected:
    // The arguments are raw XML fragments: `vst` holds host parameters, `internal` internal ones,
    // and `root` takes siblings of those sections such as `<constants>` or `<mapping-table>`.
    // Which of the first two a parameter goes in matters, because some rules depend on it: data
    // parameters are refused among host parameters, and midiassignable among internal ones.
    LoadResult LoadParams(const std::string& vst, const std::string& internal = {},
                          const std::string& root = {})
    {
        return Load(Description(vst, internal, root));
    }

    /// The error of a description whose single host (or internal) parameter is `param`.
    std::string ErrorOf(const std::string& vst, const std::string& internal = {},
                        const std::string& root = {})
    {
        // The load runs to its end here, so one call covers both the state check and the message.
        const LoadResult result = LoadParams(vst, internal, root);
        // EXPECT and not ASSERT, since ASSERT needs a void function. A description that loads by
        // mistake is reported with its XML, and the caller's comparison of the message still runs.
        EXPECT_EQ(result.mState, MultiThreadLoader::kError) << vst << internal;
        return result.mError;
    }
};

// Ties the name table to the ParamAttribute enumeration: the name in slot n must look up to the
// enumerator with value n. A new attribute therefore has to take the same position in both, or
// this test fails for the slots that moved.
TEST(ParamAttributes, TableKnowsExactlyTheAttributeNames)
{
    for (int slot = 0; slot < kParamAttributeCount; ++slot)
        EXPECT_EQ(GetParamAttributeIndex(kParamAttributeNames[static_cast<size_t>(slot)]),
                  static_cast<ParamAttribute>(slot));
    // A transposed letter finds nothing, so the lookup is exact and doesn't settle for a near
    // match. The next check shows that it is also case-sensitive, as "name" is an attribute but
    // "Name" is not.
    EXPECT_FALSE(GetParamAttributeIndex("defaultvalnrom"));
    EXPECT_FALSE(GetParamAttributeIndex("Name"));
}

// Follows a name through block expansion. A block with nbblock="2" yields Osc1_ and Osc2_
// prefixes, while a block without nbblock gives its bare name, as in Flt_Q. The processor-side
// name is built separately, and its prefix can be replaced or dropped per block.
TEST_F(ParamTest, NamesInBlocksAndProcessorNames)
{
    const LoadResult result = LoadParams(
        "<block name=\"Osc\" nbblock=\"2\"><param name=\"Cutoff\" short_display_name=\"C IDX_Osc\"/></block>"
        "<block name=\"Flt\" block_procname=\"Filter\"><param name=\"Q\" "
        "processor_paramname=\"Cut\"/></block>"
        "<block name=\"Env\"><param name=\"A\" processor_paramname=\"Att\"/></block>"
        "<block name=\"Lfo\" block_procname_no_prefix=\"1\"><param name=\"R\" "
        "processor_paramname=\"Rate\"/></block>"
        "<param name=\"Plain\" display_name=\"Plain Text\" group_name=\"G\" parent_group_name=\"PG\" "
        "text_desc=\"T\" "
        "unit=\"noUnit\"/>"
        "<param name=\"Hz\" unit=\"Hz\"/>"
        "<param name=\"Gone\" transmittedtoprocessor=\"0\" processor_paramname=\"X\"/>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const ParamDescriptor& cutoff = result.Param("Osc1_Cutoff");
    // With no display_name, the display name is made from the block instance and the parameter
    // name, joined by a space where the full name has an underscore.
    EXPECT_EQ(cutoff.mDisplayName, "Osc1 Cutoff");
    // IDX_Osc inside a text is replaced by the number of the block instance, which counts from 1
    // here: "C IDX_Osc" becomes "C 1" for the first one.
    EXPECT_EQ(cutoff.mShortDisplayName, "C 1");
    // Without processor_paramname the processor name equals the full host name, block prefix
    // included.
    EXPECT_EQ(cutoff.mProcessorParamName, "Osc1_Cutoff");
    EXPECT_EQ(cutoff.mParentGroupName, "Osc1");
    EXPECT_TRUE(result.Has("Osc2_Cutoff"));
    // Both halves are replaced: block_procname turns Flt into Filter, and processor_paramname
    // turns Q into Cut. The parameter is still found under its own name, Flt_Q.
    EXPECT_EQ(result.Param("Flt_Q").mProcessorParamName, "Filter_Cut");
    // processor_paramname alone replaces the last part and keeps the block name as prefix.
    EXPECT_EQ(result.Param("Env_A").mProcessorParamName, "Env_Att");
    // block_procname_no_prefix leaves just processor_paramname, so two such blocks with equal
    // names inside would no longer be told apart by a prefix.
    EXPECT_EQ(result.Param("Lfo_R").mProcessorParamName, "Rate");
    const ParamDescriptor& plain = result.Param("Plain");
    EXPECT_EQ(plain.mDisplayName, "Plain Text");
    EXPECT_EQ(plain.mGroupName, "G");
    EXPECT_EQ(plain.mParentGroupName, "PG");
    EXPECT_EQ(plain.mTextDescription, "T");
    // "noUnit" is a keyword for an empty unit and must not reach the descriptor as text, while
    // "Hz" is copied as written.
    EXPECT_EQ(plain.mUnit, "");
    EXPECT_EQ(result.Param("Hz").mUnit, "Hz");
    EXPECT_EQ(result.Param("Gone").mTransmission, kNotTransmitted);
    // A parameter that isn't transmitted has no processor name, even though the XML gives one
    // ("X").
    EXPECT_EQ(result.Param("Gone").mProcessorParamName, "");
}

// Covers how the initial bytes of a data parameter are built for each datainittype. The parameters
// are internal, because the loader refuses data parameters in the host section.
TEST_F(ParamTest, DataParameters)
{
    const LoadResult result = LoadParams(
        {}, "<param name=\"Zeros\" datasize=\"3\"/>"
            "<param name=\"Floats\" datasize=\"8\" datainitval=\"0.5\"/>"
            "<param name=\"Byte\" datasize=\"2\" datainittype=\"byte\" datainitval=\"7\"/>"
            "<param name=\"Bytes\" datasize=\"3\" datainittype=\"bytes\" datainitval=\"1,2,,3\"/>"
            "<param name=\"Text\" datainittype=\"string\" datainitval=\"abc\"/>"
            "<param name=\"Var\" datasize=\"4\" variablesize=\"1\" transmittedtoprocessor=\"0\"/>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    // Without datainitval the block is filled with zeros. The explicit size in the expected value
    // is needed because the literal consists of zero bytes, which would otherwise end the string
    // at once.
    EXPECT_EQ(result.Param("Zeros").mDefaultValue, ParamValue("\0\0\0", 3));
    float halves[2] = {0.5f, 0.5f};
    // With no datainittype the value is taken as a float and repeated over the block: datasize 8
    // divided by 4 bytes per float gives two copies of 0.5.
    EXPECT_EQ(result.Param("Floats").mDefaultValue, ParamValue(halves, sizeof(halves)));
    // "byte" repeats one value over the whole datasize, in contrast to "bytes", which lists one
    // value per byte.
    EXPECT_EQ(result.Param("Byte").mDefaultValue, ParamValue("\x07\x07", 2));
    // Empty fields are skipped and don't count as zero: "1,2,,3" gives three values, which matches
    // datasize 3.
    EXPECT_EQ(result.Param("Bytes").mDefaultValue, ParamValue("\x01\x02\x03", 3));
    // A string needs no datasize. Its size comes from the text, three bytes for "abc", with no
    // terminating zero stored.
    EXPECT_EQ(result.Param("Text").mDefaultValue, ParamValue("abc", 3));
    // The XML pairs variablesize with transmittedtoprocessor="0" because the loader refuses a
    // variable-size parameter that is sent to the processor.
    EXPECT_TRUE(result.Param("Var").HasFlag(kFlagVariableSize));
}

// Pins the exact wording of the loader's messages. Each row is loaded as a description of its own,
// so a failing row doesn't hide the ones after it.
TEST_F(ParamTest, ParameterErrorsGiveTheirMessages)
{
    // Several rows use the value "0" on purpose: optimizeload="0", is_mapping_minvalue_param="0"
    // and is_macro_name_param="0" still trigger their rules, so these checks look at the presence
    // of the attribute and not at its value. Rows also keep to the rules they don't test: "1,256"
    // has two values for datasize 2, so the range is wrong but the count is right.
    const struct
    {
        // Fragment for the host section; left empty in rows whose rule concerns internal
        // parameters.
        std::string vst;
        // Fragment for the internal section. Data rows go here, since in the host section they
        // would fail earlier with "Param Data not allowed in vst params".
        std::string internal;
        // Expected loader text. Numbers in it are those of the XML: a datasize of 1000000000000
        // must be quoted in full, so it can't be cut to 32 bits before the range check. Names in
        // it are expanded ones, as in Osc1_P for P in the first Osc block.
        std::string message;
    } cases[] = {
        {"<param display_name=\"x\"/>", {}, "Attribute (name) required not defined"},
        {"<param name=\"P\" datasize=\"4\"/>", {}, "Param Data not allowed in vst params P"},
        {"<param name=\"P\" datainittype=\"string\"/>", {}, "Param Data not allowed in vst params P"},
        {{},
         "<param name=\"D\" datasize=\"8\" datainittype=\"bytes\" datainitval=\"1,2,3\"/>",
         "D: you need to provide as many values as there are bytes in the data. Expected `8` but found `3`"},
        {{},
         "<param name=\"D\" datasize=\"2\" datainittype=\"bytes\" datainitval=\"1,256\"/>",
         "D: bytes datainitval must be between 0 and 255."},
        {{},
         "<param name=\"D\" datasize=\"2\" datainittype=\"byte\" datainitval=\"300\"/>",
         "D: byte datainitval must be between 0 and 255."},
        {{},
         "<param name=\"D\" datasize=\"6\" datainitval=\"1\"/>",
         "D: When using datainitval, the datasize should be a multiple of 4"},
        {{},
         "<param name=\"D\" datasize=\"4\" datainittype=\"double\" datainitval=\"1\"/>",
         "D: unknown value `double` for attribute `datainittype`"},
        {{}, "<param name=\"D\" datasize=\"-1\"/>", "D: datasize -1 must be between 0 and 16777216."},
        {{},
         "<param name=\"D\" datasize=\"1000000000000\"/>",
         "D: datasize 1000000000000 must be between 0 and 16777216."},
        {{},
         "<param name=\"D\" datasize=\"4\" variablesize=\"1\"/>",
         "D: variablesize param MUST have transmittedtoprocessor=\"0\""},
        {"<param name=\"P\" transmittedtoprocessor=\"0\" preprocessor=\"0\"/>",
         {},
         "P: `preprocessor` param MUST have transmittedtoprocessor=\"1\""},
        {"<param name=\"P\" transmittedtoprocessor=\"0\" shared_by_pre_and_processor=\"1\"/>",
         {},
         "P: `shared_by_pre_and_processor` param MUST have transmittedtoprocessor=\"1\""},
        {"<param name=\"P\" preprocessor=\"1\" shared_by_pre_and_processor=\"1\"/>",
         {},
         "P: `shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` are exclusive"},
        {"<param name=\"P\" send_to_prepro_during_transition=\"1\"/>",
         {},
         "P: `send_to_prepro_during_transition=\"1\"` requires to have `preprocessor=\"1\"` or "
         "`shared_by_pre_and_processor=\"1\"`"},
        {"<param name=\"P\" transmittedtoprocessor=\"0\" trigger_transition=\"1\"/>",
         {},
         "P: `trigger_transition=\"1\"` requires to be sent to processor or preprocessor"},
        {{},
         "<param name=\"I\" midiassignable=\"1\"/>",
         "An internal parameter cannot be midiassignable : I"},
        {"<param name=\"P\" mappable=\"1\"/>", {}, "Attribute (mapping_param) required not defined"},
        {"<param name=\"P\" mappable=\"1\" mapping_param=\"M\" nb_mapping=\"-1\"/>",
         {},
         "P: nb_mapping -1 must be between 0 and 65536."},
        {{}, "<param name=\"I\" is_mapping_param=\"1\"/>", "Attribute (mappable_param) required not defined"},
        {{},
         "<param name=\"I\" is_mapping_param=\"1\" is_mapping_amount_param=\"1\" mappable_param=\"X\" "
         "mapping_index=\"0\"/>",
         "Param I can't have is_mapping_param and is_mapping_amount_param at the same time."},
        {{},
         "<param name=\"I\" is_mapping_minvalue_param=\"0\" mappable_param=\"X\"/>",
         "Attribute (mapping_index) required not defined"},
        {{},
         "<param name=\"I\" is_macro_name_param=\"0\"/>",
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        {{},
         "<param name=\"I\" datasize=\"4\" is_macro_name_param=\"1\" is_mapping_amount_param=\"1\" "
         "mappable_param=\"X\" mapping_index=\"0\"/>",
         "Param I can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the same "
         "time."},
        {"<param name=\"P\" defaultvalnorm=\"0\" defaultvalnormeval=\"0\"/>",
         {},
         "Param P: can't have both defaultvalnorm and defaultvalnormeval."},
        {"<param name=\"P\" defaultvalnormeval=\"0\" defaultvalmapped=\"0\"/>",
         {},
         "Param P: can't have both defaultvalnorm and defaultvalmapped."},
        {"<param name=\"P\" vstnoflag=\"1\" bypass=\"1\"/>",
         {},
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"<param name=\"P\" automatable=\"1\" ismetervalue=\"1\"/>",
         {},
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"<param name=\"P\" vstnoflag=\"true\"/>", {}, "Useless parameters vstnoflag"},
        {"<param name=\"P\" bypass=\"0\"/>", {}, "Useless parameters bypass"},
        {"<param name=\"P\" midicc=\"0\"/>", {}, "Useless parameters IsMidiCCHelper"},
        {"<param name=\"P\" ismetervalue=\"0\"/>", {}, "Useless parameters metervalue"},
        {{}, "<param name=\"I\" midicc=\"1\"/>", "Internal parameter I can't have vst flags."},
        {"<param name=\"P\" optimizeload=\"1\" ignoreonload=\"1\"/>",
         {},
         "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"<param name=\"P\" ignoreonload=\"1\" optimizeload=\"0\"/>",
         {},
         "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"<param name=\"P\" optimizesaveload=\"1\" optimizesave=\"1\"/>",
         {},
         "P: Can't have optimizesave if optimizesaveload is present."},
        {"<param name=\"P\" optimizesaveload=\"1\" optimizeload=\"1\"/>",
         {},
         "P: Can't have optimizeload if optimizesaveload is present."},
        {{},
         "<param name=\"I\" is_audio_sample_object=\"1\"/>",
         "I: audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""},
        {{},
         "<param name=\"I\" is_audio_sample_path=\"1\" default_sample_path=\"a.wav\"/>",
         "I: default_sample_path must be on the audio_sample_object, not on the audio_sample_path."},
        {"<block name=\"Osc\" nbblock=\"2\"><param name=\"P\" display_name=\"IDX_Lfo\"/></block>",
         {},
         "Couldn't find idx in block Lfo for parameter Osc1_P"},
        {"<param name=\"P\" singleid=\"x\"/>", {}, "P: singleid: invalid integer value 'x'"},
    };
    // The XML is streamed into the failure text because rows have no name; it is the way to find
    // the one that failed.
    for (const auto& c : cases)
        EXPECT_TRUE(IsLoaderError(ErrorOf(c.vst, c.internal), c.message)) << c.vst << c.internal;

    // Errors of the foundation keep their own wording.
    ExpectLocatedText(ErrorOf("<param name=\"P\" resetable=\"yes\"/>"),
                      "Invalid argument for attribute resetable in node P: required one of 0, false, 1, true "
                      "instead of : yes",
                      "basictools/xml_tools");
}

// Shows which attribute selects which destination: preprocessor="1" the preprocessor,
// shared_by_pre_and_processor="1" both, and preprocessor="0" the main processor.
TEST_F(ParamTest, PreProcessorRouting)
{
    const LoadResult result =
        LoadParams("<param name=\"Pre\" preprocessor=\"1\" send_to_prepro_during_transition=\"0\" "
                   "trigger_transition=\"0\"/>"
                   "<param name=\"Both\" shared_by_pre_and_processor=\"1\"/>"
                   "<param name=\"Main\" preprocessor=\"0\" updatepresetchangefromengine=\"1\"/>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    EXPECT_EQ(result.Param("Pre").mTransmission, kTransmitToPreProcessor);
    EXPECT_TRUE(result.Param("Pre").mSendToPreProcessorDuringTransition); // presence counts
    // trigger_transition follows the same rule as the attribute above: the XML says "0", yet the
    // descriptor is marked.
    EXPECT_TRUE(result.Param("Pre").mTriggersTransition);
    EXPECT_EQ(result.Param("Both").mTransmission, kTransmitToBoth);
    EXPECT_EQ(result.Param("Main").mTransmission, kTransmitToMainProcessor);
    EXPECT_TRUE(result.Param("Main").mUpdatePresetChangeFromEngine);
}

// Default values are stored normalised to 0..1 whichever attribute supplies them, so a value given
// in mapped units has to pass through the parameter's mapping first.
TEST_F(ParamTest, DefaultAndResetValues)
{
    const LoadResult result = LoadParams(
        "<param name=\"Mapped\" mapping-min=\"20\" mapping-max=\"20000\" defaultvalmapped=\"440\"/>"
        "<param name=\"Reset\" resetable=\"1\" defaultvalnorm=\"0.25\" resetvalnorm=\"0\"/>",
        "<param name=\"Norm\" defaultvalnorm=\"0.25\"/>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    // 440 in the linear range 20 to 20000 becomes 420 / 19980, about 0.021.
    EXPECT_FLOAT_EQ(result.Param("Mapped").mDefaultValue.GetFloat(), (440.0f - 20.0f) / (20000.0f - 20.0f));
    EXPECT_FLOAT_EQ(result.Param("Norm").mDefaultValue.GetFloat(), 0.25f);
    // Without resetvalnorm the reset value follows the default, here 0.25.
    EXPECT_FLOAT_EQ(result.Param("Norm").mResetValue, 0.25f);
    EXPECT_FLOAT_EQ(result.Param("Reset").mDefaultValue.GetFloat(), 0.25f);
    // An explicit resetvalnorm="0" wins over the default of 0.25, so zero must not be treated as
    // "not given".
    EXPECT_FLOAT_EQ(result.Param("Reset").mResetValue, 0.0f);
    EXPECT_TRUE(result.Param("Reset").mResettable);
}

// Loads one parameter per host flag and descriptor flag in a single description, then checks them
// one by one. "${ON}" is resolved from the constants passed as `root`, which shows that boolean
// attributes accept constants too.
TEST_F(ParamTest, HostAndDescriptorFlags)
{
    const LoadResult result = LoadParams(
        // Automatable parameters first: the host expects them in one block.
        "<param name=\"Auto\"/><param name=\"Auto1\" automatable=\"1\"/><param name=\"Bypass\" bypass=\"1\"/>"
        "<param name=\"NotModified\" notsetmodified=\"1\"/>"
        "<param name=\"SavedAgain\" notsetmodified=\"1\" savedinstate=\"1\"/>"
        "<param name=\"Pref\" savedinpreffile=\"${ON}\" ignoreonload=\"1\" resetonload=\"true\"/>"
        "<param name=\"Misc\" enginelistener=\"1\" can-lose-message-from-processor=\"1\" stream=\"3\" "
        "hide-on-mono=\"1\" "
        "optimizesaveload=\"1\" historyignorefromUI=\"1\" historyignorefromprocessor=\"1\" "
        "realtimemidi=\"1\" "
        "param-transfer-target=\"1\" savedinpresetifuserchangemacro=\"1\" rpnscalefactor=\"2.5\" "
        "singleid=\"7\" "
        "midiprefixname=\"Pre\" sendatendloading=\"1\" is_file_indexer=\"1\" indexer_max_paths_count=\"3\" "
        "defautlvalnorm=\"0.9\"/>"
        "<param name=\"ReadOnly\" automatable=\"0\"/><param name=\"None\" vstnoflag=\"1\"/>"
        "<param name=\"Meter\" ismetervalue=\"1\"/><param name=\"Program\" isprogramchange=\"1\"/>"
        "<param name=\"CC\" midicc=\"1\"/>",
        {}, "<constants><double name=\"ON\" value=\"1\"/></constants>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    // Automatable is the default: leaving the attribute out gives the same flag as
    // automatable="1".
    EXPECT_EQ(result.Param("Auto").mHostFlags, HostFlags::kAutomatable);
    EXPECT_EQ(result.Param("Auto1").mHostFlags, HostFlags::kAutomatable);
    // automatable="0" makes the parameter read-only to the host. This differs from vstnoflag="1",
    // which gives no flag at all.
    EXPECT_EQ(result.Param("ReadOnly").mHostFlags, HostFlags::kReadOnly);
    EXPECT_EQ(result.Param("None").mHostFlags, HostFlags::kNone);
    EXPECT_EQ(result.Param("Bypass").mHostFlags, HostFlags::kBypass);
    EXPECT_EQ(result.Param("Meter").mHostFlags, HostFlags::kMeterValue);
    // A meter value is left out of both the state and the preset, without any attribute asking for
    // it.
    EXPECT_FALSE(result.Param("Meter").HasFlag(kFlagSavedInState));
    EXPECT_FALSE(result.Param("Meter").HasFlag(kFlagSavedInPreset));
    EXPECT_EQ(result.Param("Program").mHostFlags, HostFlags::kProgramChange);
    EXPECT_EQ(result.Param("CC").mHostFlags, HostFlags::kMidiCCHelper);

    const ParamDescriptor& notModified = result.Param("NotModified");
    EXPECT_TRUE(notModified.HasFlag(kFlagNotSetModified));
    // notsetmodified also takes the parameter out of the state and the preset. The XML doesn't say
    // so, which is easy to miss when adding the attribute to a parameter that must be saved.
    EXPECT_FALSE(notModified.HasFlag(kFlagSavedInState));
    EXPECT_FALSE(notModified.HasFlag(kFlagSavedInPreset));
    // savedinstate="1" brings saving in the state back in spite of notsetmodified, so the explicit
    // attribute has the last word.
    EXPECT_TRUE(result.Param("SavedAgain").HasFlag(kFlagSavedInState));

    const ParamDescriptor& pref = result.Param("Pref");
    EXPECT_TRUE(pref.HasFlag(kFlagSavedInPrefFile));
    // Saving in the preference file implies NotSetModified and removes the parameter from the
    // state, although neither is written in the XML.
    EXPECT_TRUE(pref.HasFlag(kFlagNotSetModified));
    EXPECT_FALSE(pref.HasFlag(kFlagSavedInState));
    EXPECT_TRUE(pref.HasFlag(kFlagIgnoreOnLoad));
    // Given as "true" in the XML: booleans accept 0, 1, false and true, and other words such as
    // "yes" are an error.
    EXPECT_TRUE(pref.HasFlag(kFlagResetOnLoad));

    const ParamDescriptor& misc = result.Param("Misc");
    EXPECT_TRUE(misc.mEngineListener);
    EXPECT_TRUE(misc.mMayLoseMessagesFromProcessor);
    // Whether there is a stream is kept apart from its index, so that the index alone needn't
    // signal "none".
    EXPECT_TRUE(misc.mHasStream);
    EXPECT_EQ(misc.mStreamIndex, 3);
    // The save and load optimisation flags both come from the single attribute optimizesaveload.
    // This is why the loader refuses it together with optimizesave or optimizeload.
    for (unsigned flag : {kFlagHideOnMono, kFlagOptimizeSave, kFlagOptimizeLoad, kFlagHistoryIgnoreFromUI,
                          kFlagHistoryIgnoreFromProcessor, kFlagRealtimeMidi, kFlagParamTransferTarget,
                          kFlagSavedInPresetIfUserChangeMacro})
        EXPECT_TRUE(misc.HasFlag(flag)) << flag;
    EXPECT_FLOAT_EQ(misc.mRpnScaleFactor, 2.5f);
    EXPECT_EQ(misc.mSingleId, 7);
    EXPECT_EQ(misc.mMidiPrefixName, "Pre");
    // The misspelled default is ignored: the descriptor keeps its own default.
    EXPECT_FLOAT_EQ(misc.mDefaultValue.GetFloat(), ParamDescriptor().mDefaultValue.GetFloat());
}

// The same element is read twice and just the host type differs, so the flags depend on the
// settings as well as on the XML: no flags for type 38, read-only for type 0.
TEST(ParamElementReader, NonAutomatableUnderStudioOneKeepsOtherFlags)
{
    // ReadParameterNode is called directly here, without a full description around the element, so
    // the element itself carries processor_instance.
    const std::unique_ptr<XmlDocument> document = ParseXmlString(
        "<param name=\"P\" automatable=\"0\" processor_instance=\"" + SharedProcessorName() + "\"/>", false);
    ContentLoaderContext context;
    ParameterReadSettings settings;
    settings.mHostType = 38;
    // One descriptor serves both reads. The first must leave zero flags, so the kReadOnly seen at
    // the end can come from the second read alone.
    ParamDescriptor descriptor;
    ContentLoader::ReadParameterNode(descriptor, document->GetFirstNode(), context, settings, BlockContext(),
                                     {});
    EXPECT_EQ(descriptor.mHostFlags, 0);

    settings.mHostType = 0;
    ContentLoader::ReadParameterNode(descriptor, document->GetFirstNode(), context, settings, BlockContext(),
                                     {});
    EXPECT_EQ(descriptor.mHostFlags, HostFlags::kReadOnly);
}

// XML itself forbids two attributes of the same name on an element, but this parser accepts them
// and the reader lets the later one win: 0.75, not 0.1. A stricter parser would reject such a
// description instead.
TEST(ParamElementReader, LastOfTwoEqualAttributesCounts)
{
    const std::unique_ptr<XmlDocument> document = ParseXmlString(
        "<param name=\"P\" defaultvalnorm=\"0.1\" defaultvalnorm=\"0.75\" processor_instance=\"" +
            SharedProcessorName() + "\"/>",
        false);
    ContentLoaderContext context;
    ParamDescriptor descriptor;
    ContentLoader::ReadParameterNode(descriptor, document->GetFirstNode(), context, ParameterReadSettings(),
                                     BlockContext(), {});
    EXPECT_FLOAT_EQ(descriptor.mDefaultValue.GetFloat(), 0.75f);
}

// Checks the default values that the loader builds itself for sample objects and sample paths; the
// XML gives no datasize for any of them.
TEST_F(ParamTest, AudioSampleParameters)
{
    // The two sample objects set transmittedtoprocessor="0"; without it the loader asks for a
    // special processor_paramname and fails.
    const LoadResult result =
        LoadParams({}, "<param name=\"Sample\" is_audio_sample_object=\"1\" default_sample_path=\"kick.wav\" "
                       "transmittedtoprocessor=\"0\"/>"
                       "<param name=\"NoSample\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\"/>"
                       "<param name=\"Path\" is_audio_sample_path=\"1\"/>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const ParamDescriptor& sample = result.Param("Sample");
    EXPECT_TRUE(sample.HasFlag(kFlagAudioSampleObject));
    // Sample objects become variable-size without the variablesize attribute.
    EXPECT_TRUE(sample.HasFlag(kFlagVariableSize));
    // The archive: a 29-byte header, the 256 path bytes, then length, tag and folder index.
    ASSERT_EQ(sample.mDefaultValue.GetSize(), 290u);
    EXPECT_EQ(std::memcmp(sample.mDefaultValue.GetData() + 29, "kick.wav", 8), 0);
    EXPECT_EQ(sample.mDefaultValue.GetData()[286], 8); // path length 8: bytes 01 08
    EXPECT_EQ(sample.mDefaultValue.GetData()[287], 0); // tag 0
    const uint8_t* empty = result.Param("NoSample").mDefaultValue.GetData();
    // An empty path has length 0, which takes a single byte at 285. The tag therefore starts one
    // byte earlier than in the sample above, at 286.
    EXPECT_EQ(empty[286], 0xff); // tag -1: bytes FF 01
    const ParamDescriptor& path = result.Param("Path");
    EXPECT_TRUE(path.HasFlag(kFlagAudioSamplePath));
    EXPECT_EQ(path.mDefaultValue, ParamValue(nullptr, 260));
}

// Covers the two sides of a mapping: the mappable parameter, which names its mapping parameter,
// and the internal parameters that point back through mappable_param. Block indices appear in
// names as well as in numeric attributes.
TEST_F(ParamTest, MappingRoles)
{
    const LoadResult result = LoadParams(
        "<block name=\"Osc\" nbblock=\"3\">"
        "<param name=\"Level\" mappable=\"1\" mapping_param=\"Map_IDX_Osc\" nb_mapping=\"4\" "
        "mapped_slot=\"IDX_Osc\" "
        "singleid=\"IDX_Osc\"/>"
        "</block>",
        "<param name=\"Mapping\" is_mapping_param=\"1\" mappable_param=\"Osc1_Level\"/>"
        "<block name=\"Osc\" nbblock=\"3\">"
        "<param name=\"Amount\" datasize=\"4\" is_mapping_amount_param=\"1\" mappable_param=\"Osc_IDX_Osc\" "
        "mapping_index=\"IDX_Osc * 2\"/>"
        "<param name=\"Min\" is_mapping_minvalue_param=\"0\" mappable_param=\"X\" mapping_index=\"1\"/>"
        "</block>"
        "<param name=\"MacroName\" datasize=\"16\" is_macro_name_param=\"1\"/>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const ParamDescriptor& level = result.Param("Osc3_Level");
    EXPECT_TRUE(level.HasMappingRole(kRoleMappable));
    EXPECT_TRUE(level.HasMappingRole(kRoleMapAssignable));
    // The token is replaced wherever it stands in the name: Map_IDX_Osc becomes Map_3 in the third
    // block.
    EXPECT_EQ(level.mMappingParam, "Map_3");
    EXPECT_EQ(level.mMappingCount, 4u);
    // mapped_slot and singleid are both written as "IDX_Osc", yet the third block gets slot 3 and
    // single id 2. The index counts from 1 for the slot and from 0 for the single id, so an
    // expression can't be moved between the two unchanged.
    EXPECT_EQ(level.mMappedSlot, 3);
    EXPECT_EQ(level.mSingleId, 2);

    const ParamDescriptor& mapping = result.Param("Mapping");
    EXPECT_TRUE(mapping.HasMappingRole(kRoleMappingParam));
    // A mapping parameter gets a four-byte default without a datasize: all bits set, which is -1
    // when read as a 32-bit integer.
    EXPECT_EQ(mapping.mDefaultValue, ParamValue("\xff\xff\xff\xff", 4));
    EXPECT_TRUE(mapping.HasFlag(kFlagSavedInState));
    EXPECT_EQ(mapping.mMappableParam, "Osc1_Level");

    const ParamDescriptor& amount = result.Param("Osc3_Amount");
    EXPECT_TRUE(amount.HasMappingRole(kRoleMappingAmountParam));
    EXPECT_EQ(amount.mMappableParam, "Osc_3");
    // Numeric attributes are evaluated after the index is filled in, counting from 1: "IDX_Osc *
    // 2" in the third block is 3 * 2 = 6.
    EXPECT_EQ(amount.mMappingIndex, 6);
    const ParamDescriptor& min = result.Param("Osc2_Min");
    // The value "0" withholds the role, but mappable_param is still stored. So the attribute's
    // presence decides what is read and required, and its value decides the role.
    EXPECT_FALSE(min.HasMappingRole(kRoleMappingMinValueParam));
    EXPECT_EQ(min.mMappableParam, "X");
    EXPECT_TRUE(result.Param("MacroName").HasMappingRole(kRoleMacroNameParam));
}

// Guards against two role attributes being mixed up: six parameters with one attribute each are
// checked against all six roles, so a swapped or extra role bit shows up.
TEST_F(ParamTest, EachMappingRoleAttributeGivesItsRole)
{
    struct Row
    {
        const char* attribute;
        unsigned role;
    };
    const Row rows[] = {{"is_mapping_amount_param", kRoleMappingAmountParam},
                        {"is_mapping_amount_env_param", kRoleMappingAmountEnvParam},
                        {"is_mapping_basevalue_param", kRoleMappingBaseValueParam},
                        {"is_mapping_totalvalue_param", kRoleMappingTotalValueParam},
                        {"is_mapping_minvalue_param", kRoleMappingMinValueParam},
                        {"is_mapping_maxvalue_param", kRoleMappingMaxValueParam}};
    // The parameter the others refer to; it is mappable and lives in the internal section like
    // them.
    std::string internal = "<param name=\"Level\" mappable=\"1\" mapping_param=\"Map\"/>";
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        // P0 gets mapping_index 1 and P5 gets 6. Starting at 1 keeps each index different from
        // zero, so a field that was left at zero can't pass for a value that was read.
        internal += "<param name=\"P" + std::to_string(i) + "\" datasize=\"4\" " + rows[i].attribute +
                    "=\"1\" mappable_param=\"Level\" mapping_index=\"" + std::to_string(i + 1) + "\"/>";
    }
    const LoadResult result = LoadParams("", internal);
    ASSERT_TRUE(result.Loaded()) << result.mError;
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].attribute);
        const ParamDescriptor& param = result.Param("P" + std::to_string(i));
        // For P0 the amount role must be set and the other five must not; each later parameter
        // moves the expected role one row down.
        for (const Row& other : rows)
        {
            EXPECT_EQ(param.HasMappingRole(other.role), other.role == rows[i].role) << other.attribute;
        }
        EXPECT_EQ(param.mMappableParam, "Level");
        EXPECT_EQ(param.mMappingIndex, static_cast<int>(i + 1));
    }
}

// Covers named mappings, ranges given by min and max, the two precisions and versioned child
// nodes.
TEST_F(ParamTest, KnobMappings)
{
    const LoadResult result = LoadParams(
        "<param name=\"Freq\" mapping=\"StToFreq\"/>"
        "<param name=\"Lin\" mapping-min=\"-1\" mapping-max=\"1 + 1\" mapping-precision=\"2\" "
        "mapping-flipped=\"1\"/>"
        "<param name=\"Fine\" mapping=\"linear\" mapping-min=\"0\" mapping-max=\"10\" "
        "mapping-precision=\"1\" "
        "mapping-precision-finetune=\"3\"/>"
        "<param name=\"OnlyFine\" mapping-min=\"0\" mapping-max=\"10\" mapping-precision-finetune=\"3\"/>"
        "<param name=\"Versioned\">"
        "<mapping version=\"1.2.0\" mapping-min=\"0\" mapping-max=\"1\"/>"
        "<mapping version=\"${V}\" mapping-min=\"0\" mapping-max=\"5\"/>"
        "<mapping version=\"1.3\" mapping=\"Exp(2)\" mapping-min=\"0\" mapping-max=\"100\"/>"
        "</param>",
        {}, "<constants><string name=\"${V}\" value=\"1.2.0\"/></constants>");
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const PotardMapper& freq = result.Param("Freq").mMapping;
    // StToFreq works without mapping-min and mapping-max, unlike "linear", which fails when they
    // are missing. The mapper reports the range 0 to 1.
    EXPECT_TRUE(freq.IsAbsolute());
    EXPECT_FLOAT_EQ(freq.GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(freq.GetMax(), 1.0f);
    const PotardMapper& lin = result.Param("Lin").mMapping;
    EXPECT_FLOAT_EQ(lin.GetMin(), -1.0f);
    // Range limits are expressions: "1 + 1" is evaluated to 2.
    EXPECT_FLOAT_EQ(lin.GetMax(), 2.0f);
    EXPECT_EQ(lin.GetPrecision(), 2);
    // Without mapping-precision-finetune the fine precision takes over the normal one, here 2.
    EXPECT_EQ(lin.GetFinePrecision(), 2);
    EXPECT_TRUE(lin.IsReverse());
    EXPECT_EQ(result.Param("Fine").mMapping.GetFinePrecision(), 3);
    EXPECT_EQ(result.Param("OnlyFine").mMapping.GetPrecision(), -1);
    // A fine precision without mapping-precision is dropped: the XML says 3, but both precisions
    // stay at -1.
    EXPECT_EQ(result.Param("OnlyFine").mMapping.GetFinePrecision(), -1);

    const ParamDescriptor& versioned = result.Param("Versioned");
    // All three entries are kept, although the first two share version 1.2.0, one of them through
    // the constant. Equal versions are thus allowed, and just a falling order is an error.
    ASSERT_EQ(versioned.mVersionedMappings.size(), 3u);
    EXPECT_EQ(versioned.mVersionedMappings[1].mMinor, 2);
    // A version may have two parts: "1.3" is read with minor number 3.
    EXPECT_EQ(versioned.mVersionedMappings[2].mMinor, 3);
    EXPECT_EQ(versioned.mVersionedMappings[2].mItemList, nullptr);
    EXPECT_FLOAT_EQ(versioned.mMapping.GetMax(), 100.0f); // the highest version's mapper
}

// Versions in these rows are compared part by part, so 1.2.9 after 1.3 is out of order because
// minor 2 is below 3. Another row shows that mapping-flipped by itself doesn't count as a mapping.
TEST_F(ParamTest, MappingErrorsGiveTheirMessages)
{
    const struct
    {
        std::string vst;
        std::string message;
    } cases[] = {
        {"<param name=\"P\" mapping=\"linear\"/>", "P: Attribute (mapping-min) required not defined"},
        {"<param name=\"P\" mapping-min=\"0\"/>", "P: Attribute (mapping-max) required not defined"},
        {"<param name=\"P\" mapping-table=\"T\" mapping-max=\"1\"/>",
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"<param name=\"P\" mapping-table=\"Unknown\"/>", "mapping-table 'Unknown' not found."},
        {"<param name=\"P\" mapping-min=\"0\" mapping-max=\"1\"><mapping version=\"1.0.0\" mapping-min=\"0\" "
         "mapping-max=\"1\"/></param>",
         "P: can't have <mapping> child node if the param already has mapping attributes"},
        {"<param name=\"P\"><mapping version=\"1.3\" mapping-min=\"0\" mapping-max=\"1\"/><mapping "
         "version=\"1.2.9\" "
         "mapping-min=\"0\" mapping-max=\"1\"/></param>",
         "Versionned mappings must be ordered by version number"},
        {"<param name=\"P\"><mapping version=\"1.0\" mapping-flipped=\"1\"/></param>",
         "P: missing mapping info in <mapping> child node."},
        {"<param name=\"P\"><mapping mapping-min=\"0\" mapping-max=\"1\"/></param>",
         "P: Attribute (version) required not defined"},
    };
    // Each row is loaded with a table T declared. The row that combines T with mapping-max
    // therefore fails for the combination, and the row with "Unknown" fails for its name even
    // though a table exists.
    for (const auto& c : cases)
        EXPECT_TRUE(
            IsLoaderError(ErrorOf(c.vst, {}, "<mapping-table name=\"T\" values=\"0 1\"/>"), c.message))
            << c.vst;
    // rfind with position 0 can match at the start alone, so this is a "starts with" test. The
    // text that follows the mapping name is left unchecked.
    EXPECT_EQ(ErrorOf("<param name=\"P\" mapping=\"Foo\"/>").rfind("Potard Mapping not found Foo", 0), 0u);
}

// Calls the reader with a default-constructed context that no loader has filled in. A table name
// must then end in the ordinary "not found" error, and an element without mapping attributes must
// give an empty result without throwing.
TEST(ParamMappingReader, UnboundContextHasNoCustomTables)
{
    // The element is called "modify" and not "param" or "mapping": the reader goes by the
    // attributes and accepts other element names.
    const std::unique_ptr<XmlDocument> document = ParseXmlString("<modify mapping-table=\"T\"/>", false);
    ContentLoaderContext unbound;
    try
    {
        ReadMappingFromNode(document->GetFirstNode(), "ctx", unbound);
        // FAIL records the failure and returns from the test; by default it doesn't throw, so the
        // catch below can't swallow it.
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        // The exception is caught by hand, and not with EXPECT_THROW, so that its message can be
        // compared too.
        EXPECT_TRUE(IsLoaderError(error.what(), "mapping-table 'T' not found."));
    }
    const std::unique_ptr<XmlDocument> none = ParseXmlString("<modify mapping-flipped=\"1\"/>", false);
    // mapping-flipped alone describes no mapping, so the reader returns no value. The caller
    // decides whether that is an error, as it is for a `<mapping>` child node.
    EXPECT_FALSE(ReadMappingFromNode(none->GetFirstNode(), "ctx", unbound).has_value());
}

} // namespace
