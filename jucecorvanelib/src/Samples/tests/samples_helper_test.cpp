#include "jucecorvanelib/src/Samples/SampleHelper.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Corvane::JuceCorvaneLib
{
namespace
{
/// A module file four levels below a tree holding the description `xml`.
class SampleHelperTest : public ::testing::Test
{
protected:
    std::string Module(const std::string& xml)
    {
        tree.Touch("jucecorvanelib/data/resources/samples/SamplesParameters.xml", xml);
        return tree.Path("a/b/c/module.so");
    }
    std::string Entry(std::uint32_t id, const std::string& attributes, const std::string& samples)
    {
        return "<samplesmanager value=\"" + GetInstrumentTableName(id) + "\"" + attributes + ">" + samples +
               "</samplesmanager>";
    }
    TempTree tree;
};

TEST_F(SampleHelperTest, EntriesOfTheDescription)
{
    const std::uint32_t first = 15;
    const std::uint32_t second = 22;
    const std::uint32_t plain = 5;
    const std::uint32_t kept = 26;
    const std::string module = Module(
        "<?xml version=\"1.0\"?><rootnode>" +
        Entry(first, " export-all=\"2\"",
              "<sample param=\"Osc1_Sample\" preview=\"1\" export-subfolder=\"Drums\"/>"
              "<sample param=\"Osc2_Sample\" preview=\"x\"/>") +
        Entry(second, " export-all=\"1\"", "") + Entry(second, " export-all=\"-1\"", "<sample param=\"Keys\"/>") +
        Entry(kept, " export-all=\"3\"", "") + Entry(kept, "", "<sample param=\"Loop\"/>") +
        Entry(plain, "", "") + "</rootnode>");
    ASSERT_EQ(GetSamplesParametersPath(module), tree.Path("jucecorvanelib/data/resources/samples/SamplesParameters.xml"));

    SampleHelper helper;
    helper.exportAll = true;
    helper.samples = {{"stale", 1}};
    ASSERT_TRUE(GetSampleHelper(first, helper, module));
    EXPECT_EQ(helper.samples, (std::vector<std::pair<std::string, int>>{{"Osc1_Sample", 1}, {"Osc2_Sample", 0}}));
    EXPECT_EQ(helper.exportSubfolders, (std::vector<std::string>{"Drums", ""}));
    EXPECT_TRUE(helper.exportAll);
    EXPECT_EQ(helper.slug, std::string(GetInstrumentInfo(first).slug));

    // The first entry has no sample: the second's samples and export flag.
    ASSERT_TRUE(GetSampleHelper(second, helper, module));
    EXPECT_EQ(helper.samples, (std::vector<std::pair<std::string, int>>{{"Keys", 0}}));
    EXPECT_FALSE(helper.exportAll);

    // A second entry without "export-all" keeps the first one's flag.
    ASSERT_TRUE(GetSampleHelper(kept, helper, module));
    EXPECT_EQ(helper.samples, (std::vector<std::pair<std::string, int>>{{"Loop", 0}}));
    EXPECT_TRUE(helper.exportAll);

    // An entry without samples; an instrument without samples and without entry: no log line.
    LogCapture log({"sample"});
    EXPECT_FALSE(GetSampleHelper(plain, helper, module));
    EXPECT_TRUE(helper.samples.empty());
    EXPECT_FALSE(GetSampleHelper(kProductInstrumentId, helper, module));
    EXPECT_TRUE(helper.slug.empty());
    EXPECT_FALSE(log.Contains("samplesmanager"));

    // An instrument that has samples but no entry is logged; the host's process is not ended.
    EXPECT_FALSE(GetSampleHelper(kHostMultiInstrumentId, helper, module));
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "GetSampleHelper",
                                      "The instrument " + GetInstrumentTableName(kHostMultiInstrumentId) +
                                          " has samples but no samplesmanager node defined in SamplesParameters.xml"));
}

TEST_F(SampleHelperTest, MissingAndBrokenFiles)
{
    SampleHelper helper;
    LogCapture log({"sample"});
    EXPECT_FALSE(GetSampleHelper(15, helper, tree.Path("a/b/c/module.so")));
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "GetSampleHelper",
                                      "SamplesParameters.xml file not existing."));

    // A wrong root, a file the parser refuses and an empty file give the same error.
    for (const char* xml : {"<?xml version=\"1.0\"?><other/>", "<rootnode><samplesmanager", ""})
        ExpectCException([&] { GetSampleHelper(15, helper, Module(xml)); }, "Node (rootnode) required not defined ",
                         "src/Samples/SampleHelper");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
