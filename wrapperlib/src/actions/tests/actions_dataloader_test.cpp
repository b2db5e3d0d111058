// The XML data loader: algorithm files chosen by a discrete source become a 6-byte routing
// matrix in a data parameter.
#include "helpers/PresetActionsTestController.h"

#include "wrapperlib/src/actions/XMLDataLoader.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::PresetActionsTesting;

namespace
{
using Bytes = std::vector<uint8_t>;

/// A source of four algorithms; the files are found in the test data through the resource lookup.
class DataLoaderTest : public ::testing::Test
{
protected:
    DataLoaderTest()
        : kSource(mController.AddFloat("Algorithm", false, 0.0f, {"A", "B", "C", "D"})),
          kContinuous(mController.AddFloat("Continuous", false)),
          kMatrix(mController.AddData("Matrix"))
    {
    }
    void SetUp() override { Resources::GetInstance().SetResourcesFolder(TESSARO_TEST_DATA_DIR "/algorithms"); }
    void TearDown() override { Resources::GetInstance().SetResourcesFolder(""); }

    std::unique_ptr<XMLDataLoader> Create(const std::vector<std::string>& files)
    {
        std::string xml = R"(<xml_data_loader src="Algorithm" dest="Matrix">)";
        for (const std::string& file : files)
            xml += R"(<child path=")" + file + R"("/>)";
        XmlElement element(xml + "</xml_data_loader>");
        return XMLDataLoader::Create(element.Node(), mController.Resolver(), &mController, mShared);
    }

    std::string CreateError(const std::string& xml)
    {
        XmlElement element(xml);
        return ErrorOf([&] { XMLDataLoader::Create(element.Node(), mController.Resolver(), &mController, mShared); });
    }

    TestController mController;
    SShared mShared;
    const ParamId kSource;
    const ParamId kContinuous;
    const ParamId kMatrix;
};
} // namespace

TEST_F(DataLoaderTest, TheSelectedFileBecomesTheMatrix)
{
    auto loader = Create({"routing_a.xml", "routing_empty.xml", "routing_last_bit.xml", "routing_d.xml"});
    const Bytes matrices[] = {{0x03, 0x01, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0x01, 0, 0, 0x80}, {0, 0, 0x20, 0, 0, 0}};
    struct Case
    {
        float value;
        size_t file;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.24f, 0}, Case{0.25f, 1}, Case{0.99f, 3}, Case{1.0f, 3}})
    {
        mController.mWrites.clear();
        loader->ParamChangedNotification(kSource, ParamValue(c.value), 0);
        EXPECT_EQ(mController.WritesTo(kMatrix).size(), 1u) << c.value; // every new value loads
        EXPECT_EQ(mController.Data(kMatrix), matrices[c.file]) << c.value;
    }

    // The same float twice loads once; the first notification always loads.
    mController.mWrites.clear();
    loader->ParamChangedNotification(kSource, ParamValue(0.25f), 0);
    loader->ParamChangedNotification(kSource, ParamValue(0.25f), 0);
    const std::vector<Write> writes = mController.WritesTo(kMatrix);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mOrigin, OriginCode(EditOrigin::kEdit));
    loader->ParamChangedNotification(kContinuous, ParamValue(0.5f), 0); // not the source
    EXPECT_EQ(mController.WritesTo(kMatrix).size(), 1u);

    // Through the controller: a source edit loads.
    mController.Edit(kSource, 0.1f);
    EXPECT_EQ(mController.Data(kMatrix), matrices[0]);
}

TEST_F(DataLoaderTest, ADataValueReadsAsZeroWithTheLoggedError)
{
    auto loader = Create({"routing_a.xml", "routing_empty.xml", "routing_last_bit.xml", "routing_d.xml"});
    loader->ParamChangedNotification(kSource, ParamValue(1.0f), 0);
    LogCapture log({"internal"});
    const uint8_t bytes[2] = {1, 2};
    loader->ParamChangedNotification(kSource, ParamValue(bytes, sizeof(bytes)), 0);
    EXPECT_EQ(log.CountMessage("internal", CLog::kError, "GetFloat called on a ParamValue containing data."), 1u);
    EXPECT_EQ(mController.Data(kMatrix), (Bytes{0x03, 0x01, 0, 0, 0, 0})) << "the first file";
}

TEST_F(DataLoaderTest, LoopValuesAreNumberConstantsForTheChildren)
{
    // The loader's expansion defines numeric loop values as number constants: the bare "I" of
    // the conditions is only known that way (${...} is the substitution syntax here).
    mShared.mParsedConstantReferences = true;
    XmlElement element(R"(<xml_data_loader src="Algorithm" dest="Matrix">)"
                       R"(<child path="routing_a.xml"/><for src="I" from="1" to="4">)"
                       R"(<if constant="I - 2" positive_or_negative=""><child path="routing_d.xml"/></if>)"
                       R"(</for><child path="routing_empty.xml"/></xml_data_loader>)");
    const auto loader = XMLDataLoader::Create(element.Node(), mController.Resolver(), &mController, mShared);
    const std::string folder = TESSARO_TEST_DATA_DIR "/algorithms/";
    EXPECT_EQ(loader->GetFiles(), (std::vector<std::string>{folder + "routing_a.xml", folder + "routing_d.xml",
                                                            folder + "routing_d.xml", folder + "routing_empty.xml"}));
    EXPECT_EQ(mShared.mDoubleConstants.count("I"), 0u);
}

TEST_F(DataLoaderTest, BadFilesLeaveTheMatrixAlone)
{
    TempTree tree;
    const std::string vanishing = tree.Touch("vanishing.xml", "<rootnode/>");
    LogCapture log(tree.Path("log.conf"), {"description", "midi"});
    auto loader = Create({"routing_a.xml", "routing_bad_number.xml", "routing_src_without_id.xml", vanishing});
    mController.Edit(kSource, 0.1f);
    const Bytes good{0x03, 0x01, 0, 0, 0, 0};
    ASSERT_EQ(mController.Data(kMatrix), good);
    std::filesystem::remove(vanishing);

    const std::string folder = TESSARO_TEST_DATA_DIR "/algorithms/";
    struct Case
    {
        float value;
        std::string logged; // empty: nothing is logged
    };
    const Case cases[] = {
        {0.3f, "XMLDataLoader:94 [ParamChangedNotification] [XML] Error on parse XML data file " + folder +
                   "routing_bad_number.xml : stoi"},
        {0.6f, ""},
        {0.9f, "XMLDataLoader:50 [ParamChangedNotification] [XML] Error on parse algorithm file " + vanishing},
    };
    float last = -1.0f;
    for (const Case& c : cases)
    {
        if (c.value != last)
        {
            log.Clear();
            mController.Edit(kSource, c.value);
            last = c.value;
        }
        EXPECT_EQ(mController.Data(kMatrix), good) << c.value;
        if (c.logged.empty())
            EXPECT_FALSE(log.Contains("XMLDataLoader")) << c.value;
        else
            EXPECT_TRUE(log.HasMessage("description", CLog::kError, c.logged)) << c.logged;
    }
}

namespace
{
/// What the XML reader throws for a file it cannot parse.
std::string ParseErrorOf(const std::string& path)
{
    XmlDom document;
    std::string text;
    return ErrorOf([&] { LoadXmlRootNode(path, document, text); });
}
} // namespace

TEST(XMLDataLoaderMatrix, FilesOutsideTheSixBytesAreRefused)
{
    struct Case
    {
        const char* xml;
        bool thrown;
    };
    for (const Case& c : {Case{R"(<rootnode><dest id="8"><src id="1"/></dest></rootnode>)", true},
                          Case{R"(<rootnode><dest id="-1"><src id="1"/></dest></rootnode>)", true},
                          Case{R"(<rootnode><dest id="0"><src id="0"/></dest></rootnode>)", true},
                          Case{R"(<rootnode><dest id="0"><src id="7"/></dest></rootnode>)", true},
                          Case{R"(<rootnode><dest id="7"><src id="6"/></dest></rootnode>)", false}})
    {
        XmlElement element(c.xml);
        if (c.thrown)
            EXPECT_THROW(XMLDataLoader::ReadMatrix(element.Node()), std::out_of_range) << c.xml;
        else
            EXPECT_EQ(XMLDataLoader::ReadMatrix(element.Node())->back(), 0x80);
    }

    TestController controller;
    const ParamId kSource = controller.AddFloat("Algorithm", false, 0.0f, {"A"});
    const ParamId kMatrix = controller.AddData("Matrix");
    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"description", "midi"});
    Resources::GetInstance().SetResourcesFolder(TESSARO_TEST_DATA_DIR "/algorithms");
    const std::string folder = TESSARO_TEST_DATA_DIR "/algorithms/";
    const std::string parseError = "XMLDataLoader:94 [ParamChangedNotification] [XML] Error on parse XML data file ";
    struct File
    {
        const char* name;
        const char* category;
        std::string logged;
    };
    const File files[] = {
        {"routing_out_of_range.xml", "description",
         parseError + folder + "routing_out_of_range.xml : routing dest 8 src 1 outside dest 0..7, src 1..6"},
        {"routing_broken.xml", "description", parseError + folder + "routing_broken.xml : " + ParseErrorOf(folder + "routing_broken.xml")},
        {"routing_no_root.xml", "midi",
         "XMLDataLoader:60 [ParamChangedNotification]  Error on opening XML file : algorithm = " + folder +
             "routing_no_root.xml"},
    };
    for (const File& file : files)
    {
        XmlElement element(std::string(R"(<x src="Algorithm" dest="Matrix"><child path=")") + file.name + R"("/></x>)");
        SShared shared;
        auto loader = XMLDataLoader::Create(element.Node(), controller.Resolver(), &controller, shared);
        loader->ParamChangedNotification(kSource, ParamValue(0.0f), 0);
        EXPECT_TRUE(controller.Data(kMatrix).empty()) << file.name;
        EXPECT_TRUE(log.HasMessage(file.category, CLog::kError, file.logged)) << file.logged;
    }
    Resources::GetInstance().SetResourcesFolder("");

    // A value past the file list (the source gained items after creation) is a checked access.
    const ParamId kWide = controller.AddFloat("Wide", false, 0.0f, {"A", "B"});
    XMLDataLoader shortList(kWide, kMatrix, {TESSARO_TEST_DATA_DIR "/algorithms/routing_a.xml"}, &controller);
    EXPECT_THROW(shortList.ParamChangedNotification(kWide, ParamValue(0.9f), 0), std::out_of_range);
    EXPECT_TRUE(controller.Data(kMatrix).empty());
}

TEST_F(DataLoaderTest, CreationErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {R"(<x src="Continuous" dest="Matrix"/>)", "[XMLDataLoader] SrcParam must be discrete: Continuous"
                                                 "(Corvane::WrapperLib::XMLDataLoader::Create:132)"},
        {R"(<x src="Algorithm" dest="Matrix"><file path="routing_a.xml"/></x>)", "[XMLDataLoader] Unknown node file"
                                                 "(Corvane::WrapperLib::XMLDataLoader::Create:147)"},
        {R"(<x src="Algorithm" dest="Matrix"><child/></x>)", "Attribute (path) required not defined(wrapperlib/src/actions/XMLDataLoader:141)"},
        {R"(<x src="Algorithm" dest="Matrix"><child path="routing_a.xml"/><child path="routing_a.xml"/>
            <child path="routing_a.xml"/></x>)",
         "[XMLDataLoader] Number of child:  3 != Numbers of param values: 4(Corvane::WrapperLib::XMLDataLoader::Create:152)"},
        // A file that is not found is no error by itself, but leaves the count short.
        {R"(<x src="Algorithm" dest="Matrix"><child path="routing_a.xml"/><child path="routing_a.xml"/>
            <child path="routing_a.xml"/><child path="nowhere.xml"/></x>)",
         "[XMLDataLoader] Number of child:  3 != Numbers of param values: 4(Corvane::WrapperLib::XMLDataLoader::Create:152)"},
        {R"(<x dest="Matrix"/>)", "Attribute (src) required not defined"},
        {R"(<x src="Algorithm"/>)", "Attribute (dest) required not defined"},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreateError(c.xml);
        EXPECT_TRUE(StartsWith(error, c.error)) << c.xml << "\n" << error;
    }
}
