// Item lists, generated item runs, blocks with their names and groups, conditional elements
// and block-index references.

#include "helpers/DescriptionFixture.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/XmlDocument.h"
#include "wrapperlib/src/CorvaneProcessor/BlockIndices.h"
#include "wrapperlib/src/CorvaneProcessor/GeneratedItemList.h"
#include "wrapperlib/src/CorvaneProcessor/ItemListReader.h"

#include <gtest/gtest.h>

namespace
{
using namespace Corvane::WrapperLib::DescriptionTesting;

using Texts = std::vector<std::string>;
using Values = std::vector<int32_t>;

// ---- Block indices --------------------------------------------------------------------------------

TEST(BlockIndices, ReplaceReferencesByInstanceNumbers)
{
    const std::string fullName = "Osc3_Filter2_Cutoff";
    EXPECT_EQ(ReplaceBlockIndices("IDX_Osc", fullName, 0), "3");
    EXPECT_EQ(ReplaceBlockIndices("IDX_Osc", fullName, -1), "2");
    EXPECT_EQ(ReplaceBlockIndices("IDX_Filter", fullName, 0), "2");
    EXPECT_EQ(ReplaceBlockIndices("IDX_Osc_Level", fullName, 0), "3_Level");
    EXPECT_EQ(ReplaceBlockIndices("Osc IDX_Osc Filter IDX_FilterIDX_Osc", fullName, 0), "Osc 3 Filter 23");
    EXPECT_EQ(ReplaceBlockIndices("no reference", fullName, 0), "no reference");
    // An occurrence without a number after it is skipped.
    EXPECT_EQ(ReplaceBlockIndices("IDX_Osc", "OscA_Osc12_X", 0), "12");

    const struct
    {
        const char* text;
        const char* name;
        const char* message;
    } errors[] = {
        {"IDX__x", "Osc3_Filter2_Cutoff", "Empty block name in 'IDX__x' for parameter Osc3_Filter2_Cutoff"},
        {"IDX_Lfo", "Osc3_Filter2_Cutoff",
         "Couldn't find idx in block Lfo for parameter Osc3_Filter2_Cutoff"},
        {"IDX_Osc", "Osc99999999999_X", "Bad block index for parameter Osc99999999999_X: 99999999999"},
    };
    for (const auto& e : errors)
    {
        try
        {
            ReplaceBlockIndices(e.text, e.name, 0);
            ADD_FAILURE() << e.text;
        }
        catch (const CException& error)
        {
            EXPECT_TRUE(IsLoaderError(error.what(), e.message));
        }
    }
}

// ---- Item lists ---------------------------------------------------------------------------------

TEST_F(DescriptionTest, ItemsAndProcessorValues)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    const std::string lists =
        "<item_list name=\"Mixed\"><item text=\"A\" processorvalue=\"5\"/><item text=\"B\"/></item_list>"
        "<item_list name=\"L3\"><item text=\"a\"/><item text=\"b\"/><item text=\"c\"/></item_list>"
        "<item_list name=\"L2\"><item text=\"d\"/><item text=\"e\"/></item_list>"
        "<item_list name=\"Explicit\"><item text=\"x\" processorvalue=\"7\"/></item_list>";
    const LoadResult result = Load(Description(
        "<param name=\"Auto\"><item text=\"A\"/><item text=\"B\"/><item text=\"C\"/></param>"
        "<param name=\"Values\"><item text=\"A\" processorvalue=\"10\"/><item text=\"B\" "
        "processorvalue=\"20.0\"/>"
        "<item text=\"C\" processorvalue=\"-3\"/></param>"
        "<param name=\"Shared1\"><item_list name=\"L3\"/></param><param name=\"Shared2\"><item_list "
        "name=\"L3\"/></param>"
        "<param name=\"Joined\" default_item=\"2\"><item_list name=\"L3\"/><item_list name=\"L2\"/></param>"
        "<param name=\"Single\" default_item=\"0\"><item text=\"only\"/></param>"
        "<param name=\"OnlyExplicit\"><item_list name=\"Explicit\"/></param>"
        "<param name=\"Conditional\"><item text=\"a\"/><if constant=\"0\"><item text=\"hidden\"/></if>"
        "<if constant=\"1\"><item text=\"b\"/></if></param>",
        {}, lists));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    EXPECT_TRUE(
        log.Contains("Node item_list in Mixed uses item without specifying the value for the processor"));

    const ParamDescriptor& automatic = result.Param("Auto");
    EXPECT_TRUE(automatic.mDiscrete);
    EXPECT_EQ(automatic.GetItemList().texts, (Texts{"A", "B", "C"}));
    EXPECT_EQ(automatic.GetItemList().processorValues, (Values{0, 1, 2}));
    EXPECT_TRUE(automatic.GetItemList().automaticValues);
    EXPECT_FLOAT_EQ(automatic.mDefaultValue.GetFloat(), 0.0f);

    EXPECT_EQ(result.Param("Values").GetItemList().processorValues, (Values{10, 20, -3}));
    EXPECT_FALSE(result.Param("Values").GetItemList().automaticValues);

    EXPECT_EQ(result.Param("Shared1").mItemList, result.Param("Shared2").mItemList);
    const ParamDescriptor& joined = result.Param("Joined");
    EXPECT_EQ(joined.GetItemList().texts, (Texts{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(joined.GetItemList().processorValues, (Values{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(joined.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(joined.mResetValue, 0.5f);
    EXPECT_FLOAT_EQ(result.Param("Single").mDefaultValue.GetFloat(), 0.0f);
    EXPECT_EQ(result.Param("OnlyExplicit").GetItemList().processorValues, (Values{7}));
    EXPECT_EQ(result.Param("Conditional").GetItemList().texts, (Texts{"a", "b"}));
    EXPECT_EQ(result.Param("Conditional").GetItemList().processorValues, (Values{0, 1}));
}

TEST_F(DescriptionTest, ItemErrorsGiveTheirMessages)
{
    const std::string longText(257, 'x');
    const std::string lists =
        "<item_list name=\"L\"><item text=\"a\"/></item_list>"
        "<item_list name=\"Explicit\"><item text=\"x\" processorvalue=\"7\"/></item_list>";
    const struct
    {
        std::string vst;
        std::string root;
        std::string message;
    } cases[] = {
        {"<param name=\"P\"><item text=\"A\" processorvalue=\"5\"/><item text=\"B\"/></param>",
         {},
         "Attribute (processorvalue) required not defined"},
        {"<param name=\"P\"><item text=\"A\" processorvalue=\"2.5\"/></param>",
         {},
         "P uses a non int discrete value, the items should be mapped to int values for the processor"},
        {"<param name=\"P\"><item text=\"A\" processorvalue=\"1e10\"/></param>",
         {},
         "P uses a non int discrete value, the items should be mapped to int values for the processor"},
        {"<param name=\"P\"><item text=\"" + longText + "\"/></param>", {}, "Item too long " + longText},
        {"<param name=\"P\"><item/></param>", {}, "Attribute (text) required not defined"},
        {"<param name=\"P\"><item_list name=\"Nope\"/></param>", {}, "Item List Nope not existing"},
        {"<param name=\"P\"><item text=\"a\"/><item_list name=\"Explicit\"/></param>", lists,
         "Can't use item_list with processor_value attributes when it's not the only node."},
        {"<param name=\"P\"><item_list name=\"L\" version=\"1.0.0\"/><item text=\"x\"/></param>", lists,
         "P: can't have versionned item_list and normal items in the same param."},
        {"<param name=\"P\"><item_list name=\"L\" version=\"1.0.0\"/><mapping version=\"1.0.0\"/></param>",
         lists, "P: can't have versionned item_list and normal items in the same param."},
        {"<param name=\"P\"><item_list name=\"L\" version=\"1.1.0\"/><item_list name=\"L\" "
         "version=\"1.0.9\"/></param>",
         lists, "Versionned item lists must be ordered by version number"},
        {"<param name=\"P\" default_item=\"5\"><item text=\"a\"/><item text=\"b\"/></param>",
         {},
         "P: default_item 5 invalid. Parameter has 2 discrete values."},
        {"<param name=\"P\" default_item=\"-1\"><item text=\"a\"/></param>",
         {},
         "P: default_item -1 invalid. Parameter has 1 discrete values."},
        {{},
         "<item_list name=\"L\"><item text=\"a\"/></item_list>"
         "<item_list name=\"Outer\"><item_list name=\"L\" version=\"1.0.0\"/><item text=\"x\"/></item_list>",
         "Outer: can't have versionned item_list inside another item_list."},
        {{},
         "<item_list name=\"First\"><item_list name=\"Later\"/><item text=\"x\"/></item_list>"
         "<item_list name=\"Later\"><item text=\"y\"/></item_list>",
         "Item List Later not existing"},
        {{}, "<item_list/>", "Attribute (name) required not defined"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(IsLoaderError(Load(Description(c.vst, {}, c.root)).mError, c.message)) << c.vst << c.root;

    // A 256-byte text is accepted; a transmitted parameter's text list needs no values.
    const LoadResult ok =
        Load(Description("<param name=\"P\"><item text=\"" + std::string(256, 'y') +
                         "\"/></param>"
                         "<param name=\"NotSent\" transmittedtoprocessor=\"0\">"
                         "<item text=\"A\" processorvalue=\"5\"/><item text=\"B\"/></param>"));
    ASSERT_TRUE(ok.Loaded()) << ok.mError;
    EXPECT_EQ(ok.Param("NotSent").GetItemList().processorValues, (Values{5, 1}));
}

TEST_F(DescriptionTest, VersionedItemLists)
{
    const LoadResult result = Load(Description(
        "<param name=\"P\" default_item=\"2\"><item_list name=\"L1\" version=\"1.0.0\"/>"
        "<item_list name=\"L2\" version=\"1.1.0\"/></param>",
        {},
        "<item_list name=\"L1\"><item text=\"a\"/><item text=\"b\"/></item_list>"
        "<item_list name=\"L2\"><item text=\"a\"/><item text=\"b\"/><item text=\"c\"/></item_list>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const ParamDescriptor& descriptor = result.Param("P");
    ASSERT_EQ(descriptor.mVersionedMappings.size(), 2u);
    EXPECT_EQ(descriptor.mVersionedMappings[0].mItemList->texts.size(), 2u);
    EXPECT_EQ(descriptor.mVersionedMappings[1].mMinor, 1);
    EXPECT_EQ(descriptor.mItemList, descriptor.mVersionedMappings[1].mItemList);
    EXPECT_FLOAT_EQ(descriptor.mDefaultValue.GetFloat(), 1.0f);
}

TEST_F(DescriptionTest, ItemListsCannotGrowWithoutBound)
{
    std::string items;
    for (int i = 0; i < 1000; ++i)
        items += "<item text=\"i" + std::to_string(i) + "\"/>";
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "<item_list name=\"L0\"/>";
    const std::string lists =
        "<item_list name=\"L0\">" + items + "</item_list><item_list name=\"L1\">" + hundred +
        "</item_list><item_list name=\"L2\"><item_list name=\"L1\"/><item_list name=\"L1\"/>"
        "</item_list>";
    EXPECT_TRUE(
        IsLoaderError(Load(Description({}, {}, lists)).mError, "L2: too many items (at most 100000)"));
}

// ---- Generated runs -----------------------------------------------------------------------------------

class GeneratedItems : public ::testing::Test
{
protected:
    GeneratedItems()
    {
        const int32_t instrument = NextInstrumentId();
        InstrumentParamDescArray::GetInstance().AddInstrument(static_cast<uint32_t>(instrument));
        mContext.mDescriptorTable =
            &InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(instrument));
        mContext.mNumericConstants["HALF"] = 0.5;
    }

    /// The run of one generated item element, without a target list.
    const ItemList& Generate(const std::string& item, int64_t& counter)
    {
        mDocuments.push_back(ParseXmlString(item, false));
        return GetPrecomputedFromToList(nullptr, mDocuments.back()->GetFirstNode(), "Ctx", mContext, counter);
    }

    std::string ErrorOf(const std::string& item)
    {
        int64_t counter = 0;
        try
        {
            Generate(item, counter);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return "no error";
    }

    ContentLoaderContext mContext;
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
};

TEST_F(GeneratedItems, RunsAndTheirKeys)
{
    const struct
    {
        const char* item;
        const char* key;
        Texts texts;
        Values values;
    } cases[] = {
        {"<item from=\"1\" to=\"4\"/>", "__From1_To4", {"1", "2", "3", "4"}, {0, 1, 2, 3}},
        {"<item from=\"3\" to=\"1\"/>", "__From3_To1", {"3", "2", "1"}, {0, 1, 2}},
        {"<item from=\"5\" to=\"5\"/>", "__From5_To5", {"5"}, {0}},
        {"<item from=\"0\" nb=\"4\" step=\"HALF\"/>",
         "__From0.000000_Step0.500000_Nb4",
         {"0", "0.5", "1", "1.5"},
         {0, 1, 2, 3}},
        {"<item from=\"-2\" nb=\"3\"/>", "__From-2_Step1_Nb3", {"-2", "-1", "0"}, {0, 1, 2}},
        {"<item from=\"1000000\" nb=\"2\" step=\"234567.8\"/>",
         "__From1000000.000000_Step234567.800000_Nb2",
         {"1e+06", "1.23457e+06"},
         {0, 1}},
        {"<item from=\"1\" to=\"2\" text=\"Ch \"/>", "__From1_To2_Ch ", {"Ch 1", "Ch 2"}, {0, 1}},
        {"<item from=\"1\" to=\"3\" first-processor-value=\"10\"/>",
         "__From1_To3",
         {"1", "2", "3"},
         {10, 11, 12}},
        {"<item from=\"0\" nb=\"0\"/>", "__From0_Step1_Nb0", {}, {}},
    };
    for (const auto& c : cases)
    {
        int64_t counter = 0;
        const ItemList& list = Generate(c.item, counter);
        EXPECT_EQ(list.texts, c.texts) << c.item;
        EXPECT_EQ(list.processorValues, c.values) << c.item;
        EXPECT_EQ(mContext.FindItemList(c.key), &list) << c.item;
        if (!c.values.empty())
        {
            EXPECT_EQ(counter, c.values.back() + 1) << c.item;
        }
    }

    // The key holds no first value: an identical run reuses the first list and its values.
    int64_t counter = 0;
    const ItemList& again = Generate("<item from=\"1\" to=\"3\"/>", counter);
    EXPECT_EQ(again.processorValues, (Values{10, 11, 12}));
    EXPECT_EQ(counter, 13);
}

TEST_F(GeneratedItems, RunAppendedToAList)
{
    mDocuments.push_back(
        ParseXmlString("<param><item text=\"Off\"/><item from=\"1\" to=\"3\"/></param>", false));
    ItemList list;
    int64_t counter = 0;
    ReadItemListNode(mDocuments.back()->GetFirstNode(), list, "P", mContext, counter, true);
    EXPECT_EQ(list.texts, (Texts{"Off", "1", "2", "3"}));
    EXPECT_EQ(list.processorValues, (Values{0, 1, 2, 3}));
    EXPECT_EQ(mContext.FindItemList("__From1_To3"), nullptr); // nothing registered
}

TEST_F(GeneratedItems, InvalidRuns)
{
    EXPECT_TRUE(IsLoaderError(ErrorOf("<item from=\"1\" to=\"2\" nb=\"2\"/>"),
                              "Ctx: 'to' and 'nb' are mutually exclusive."));
    EXPECT_TRUE(IsLoaderError(ErrorOf("<item from=\"1\" to=\"2\" step=\"2\"/>"),
                              "Ctx: 'to' and 'step' can't be used together. Use 'step' and 'nb' instead."));
    EXPECT_TRUE(IsLoaderError(ErrorOf("<item from=\"1\"/>"), "Ctx: 'from' requires 'to' or 'nb'."));
    EXPECT_TRUE(
        IsLoaderError(ErrorOf("<item from=\"1\" nb=\"-1\"/>"), "Ctx: 'nb' must be between 0 and 100000."));
    EXPECT_TRUE(IsLoaderError(ErrorOf("<item from=\"1\" nb=\"1000000000000\"/>"),
                              "Ctx: 'nb' must be between 0 and 100000."));
    EXPECT_TRUE(IsLoaderError(ErrorOf("<item from=\"0\" to=\"1000000000\"/>"),
                              "Ctx: too many generated items (at most 100000)"));
}

TEST_F(DescriptionTest, GeneratedRunsAreSharedBetweenParameters)
{
    const LoadResult result =
        Load(Description("<param name=\"A\"><item from=\"1\" to=\"16\"/></param><param name=\"B\"><item "
                         "from=\"1\" to=\"16\"/></param>"
                         "<param name=\"C\"><item text=\"Off\"/><item from=\"1\" to=\"16\"/></param>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    EXPECT_EQ(result.Param("A").mItemList, result.Param("B").mItemList);
    EXPECT_EQ(result.Param("A").GetItemList().texts.size(), 16u);
    EXPECT_EQ(result.Param("C").GetItemList().texts.size(), 17u);
    EXPECT_EQ(result.Param("C").GetItemList().processorValues.back(), 16);
}

// ---- Blocks -------------------------------------------------------------------------------------------

TEST_F(DescriptionTest, BlockNames)
{
    const LoadResult result = Load(Description(
        "<block name=\"Osc\" nbblock=\"3\"><param name=\"Cutoff\"/></block>"
        "<block name=\"Zero\" nbblock=\"3\" firstblock=\"0\" block2_name=\"Renamed\"><param "
        "name=\"C\"/></block>"
        "<block name=\"Tight\" nbblock=\"2\" underscore=\"0\"><param name=\"C\"/></block>"
        "<block name=\"One\"><param name=\"C\"/></block>"
        "<block name=\"None\" nbblock=\"0\"><param name=\"C\"/></block>"
        "<block name=\"Sub\" nbblock=\"3\" block2_name=\"Sub\"><param name=\"Level\"/></block>"
        "<block name=\"Disp\" nbblock=\"2\" display_name=\"Oscillator \" block2_displayname=\"Second "
        "IDX_Disp\">"
        "<param name=\"D\"/></block>"
        "<block name=\"Named\" nbblock=\"2\" name_list=\"Names\" display_name_list=\"Shown\"><param "
        "name=\"N\"/></block>"
        "<block name=\"A\" nbblock=\"2\"><block name=\"B\" nbblock=\"2\"><param name=\"X\"/></block></block>",
        {},
        "<item_list name=\"Names\"><item text=\"Left\"/><item text=\"Right\"/></item_list>"
        "<item_list name=\"Shown\"><item text=\"L\"/><item text=\"R\"/></item_list>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    for (const char* name : {"Osc1_Cutoff", "Osc2_Cutoff", "Osc3_Cutoff", "Zero0_C", "Renamed_C", "Zero2_C",
                             "Tight1C", "Tight2C", "One_C", "Sub1_Level", "Sub_Level", "Sub3_Level", "Left_N",
                             "Right_N", "A1_B1_X", "A1_B2_X", "A2_B1_X", "A2_B2_X"})
        EXPECT_TRUE(result.Has(name)) << name;
    EXPECT_FALSE(result.Has("None_C"));
    EXPECT_FALSE(result.Has("Zero1_C"));
    EXPECT_EQ(result.Param("Disp1_D").mDisplayName, "Oscillator 1 D");
    EXPECT_EQ(result.Param("Disp2_D").mDisplayName, "Second 2 D");
    EXPECT_EQ(result.Param("Right_N").mDisplayName, "R N");
    EXPECT_EQ(result.Param("A2_B1_X").mDisplayName, "A2 B1 X");
}

TEST_F(DescriptionTest, BlockGroups)
{
    const LoadResult result = Load(Description(
        "<block name=\"\" group_name=\"Filter\"><param name=\"Cutoff\"/></block>"
        "<block name=\"Osc\" nbblock=\"3\"><param name=\"Level\"/><block name=\"Env\"><param "
        "name=\"Attack\"/></block>"
        "</block>"
        "<block name=\"Fx\" parent_group_name=\"Effects\" group_name=\"Fx IDX_Fx\" nbblock=\"2\"><param "
        "name=\"Mix\"/>"
        "</block>"
        "<block name=\"Solo\" parent_group_name=\"\"><param name=\"S\" group_name=\"Own\"/></block>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const ParamDescriptor& cutoff = result.Param("Cutoff");
    EXPECT_EQ(cutoff.mParentGroupName, "Filter");
    EXPECT_EQ(cutoff.mGroupName, "");
    EXPECT_EQ(result.Param("Osc2_Level").mParentGroupName, "Osc2");
    EXPECT_EQ(result.Param("Osc3_Env_Attack").mParentGroupName, "Osc3");
    EXPECT_EQ(result.Param("Osc3_Env_Attack").mGroupName, "Env");
    EXPECT_EQ(result.Param("Fx2_Mix").mParentGroupName, "Effects");
    EXPECT_EQ(result.Param("Fx2_Mix").mGroupName, "Fx 2");
    EXPECT_EQ(result.Param("Solo_S").mParentGroupName, "Solo");
    EXPECT_EQ(result.Param("Solo_S").mGroupName, "Own");
}

TEST_F(DescriptionTest, BlockErrorsGiveTheirMessages)
{
    const std::string lists = "<item_list name=\"Two\"><item text=\"a\"/><item text=\"b\"/></item_list>";
    const struct
    {
        std::string vst;
        std::string message;
    } cases[] = {
        {"<block nbblock=\"2\"><param name=\"C\"/></block>", "Attribute (name) required not defined"},
        {"<block name=\"Osc\" nbblock=\"3\" name_list=\"Two\"><param name=\"C\"/></block>",
         "item_list Two has 2 values but block Osc expects 3"},
        {"<block name=\"Osc\" display_name_list=\"Missing\"><param name=\"C\"/></block>",
         "can't find item_list Missing for block Osc"},
        {"<block name=\"Osc\" underscore=\"no\"><param name=\"C\"/></block>",
         "Invalid argument for attribute underscore in node block: required one of 0, false, 1, true instead "
         "of : no"},
    };
    for (const auto& c : cases)
    {
        const std::string error = Load(Description(c.vst, {}, lists)).mError;
        if (c.message.rfind("Invalid", 0) == 0)
        {
            ExpectLocatedText(error, c.message, "basictools/xml_tools"); // the foundation's own error
        }
        else
        {
            EXPECT_TRUE(IsLoaderError(error, c.message)) << c.vst;
        }
    }

    // A parameter file with its own item list cannot be included twice.
    Write("withlist.xml",
          "<rootnode><item_list name=\"Inc\"><item text=\"a\"/></item_list><param name=\"P\"/></rootnode>");
    const LoadResult twice = Load(Description(
        "<block name=\"Twice\" nbblock=\"2\"><xmlfile_parameters filename=\"withlist.xml\"/></block>"));
    EXPECT_TRUE(IsLoaderError(twice.mError, "Duplicated Item List name Inc"));
}

TEST_F(DescriptionTest, DeprecatedParameterIsReadWithAWarning)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    const LoadResult result = Load(Description("<param name=\"PluginEnabled\"/>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    EXPECT_TRUE(result.Has("PluginEnabled"));
    EXPECT_TRUE(
        log.Contains("Deprecated mandatory parameter PluginEnabled found in xml parameters file, consider "
                     "removing it."));
}

TEST_F(DescriptionTest, ConditionalSections)
{
    const LoadResult result = Load(Description(
        "<if constant=\"ONE + ZERO\"><param name=\"On1\"/><param name=\"On2\"/></if>"
        "<if constant=\"ZERO\"><param name=\"Off\"/></if>"
        "<block name=\"B\" nbblock=\"2\"><if constant=\"1\"><param name=\"In\"/></if></block>",
        "<if constant=\"1\"><block name=\"IB\"><param name=\"X\"/></block></if>",
        "<constants><double name=\"ONE\" value=\"1\"/><double name=\"ZERO\" value=\"0\"/></constants>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    EXPECT_TRUE(result.Has("On1"));
    EXPECT_TRUE(result.Has("On2"));
    EXPECT_FALSE(result.Has("Off"));
    EXPECT_TRUE(result.Has("B1_In"));
    EXPECT_TRUE(result.Has("B2_In"));
    EXPECT_TRUE(result.Has("IB_X"));
    // Two mandatory + 2 + 2 declared host parameters.
    EXPECT_EQ(result.mTable->GetParamIdxFromName("B2_In"), ParamId{5});
}

} // namespace
