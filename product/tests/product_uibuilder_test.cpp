// The product's GUI builder: its elements after the plug-in layer's, the required title (its
// constants expanded), and a fixture GUI built headless over a parameter manager of the tests
// (profiles prepared once per build, the bound widget painted, a misspelt parameter name failing
// the build).

#include "product/RivozUIBuilder.h"

#include "helpers/ActionsTestHarness.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace Corvane;
using namespace Corvane::Product;
using Corvane::WrapperLib::ActionsTesting::FakeParamManager;
using Corvane::WrapperLib::ActionsTesting::TestInstrument;
using JuceCorvaneLib::DeclarativeUI::FixtureWidget;
using JuceCorvaneLib::DeclarativeUI::SmartComponent;

namespace
{
/// The product's builder with the tests' widget beside the product's elements, counting the
/// preparations of the road.
class FixtureRivozBuilder : public RivozUIBuilder
{
public:
    using RivozUIBuilder::RivozUIBuilder;
    // The tests' tag is caught before delegating, so all other tags keep the product's own
    // handling. The title has the shared constants expanded, as the product does for its elements,
    // and the widget keeps a pointer to this builder. The caller takes ownership of the returned
    // component.
    SmartComponent* CreateProductWidget(const XmlNode* element, const std::string& tag) override
    {
        if (tag == FixtureWidget::kTag)
            return new FixtureWidget(GetShared().ExpandConstants(
                                         AttributeText(JuceCorvaneLib::FindAttribute("title", element, nullptr))),
                                     this);
        return RivozUIBuilder::CreateProductWidget(element, tag);
    }
    // Counts before delegating, so a preparation that fails by throwing is still counted.
    void PrepareBuild() override
    {
        ++mPrepared;
        RivozUIBuilder::PrepareBuild();
    }
    int mPrepared = 0;
};

class RivozBuilderTest : public ::testing::Test
{
protected:
    // Slot 0 gets the instrument and the builder its back references here, before any build,
    // because parameter names in a document are resolved through them.
    RivozBuilderTest()
    {
        // The profiles' folders go to the test's own tree.
        setenv(platform::kKnownFoldersRootVariable, mTree.Path("known").c_str(), 1);
        // The value 0.5 is what the bound widget later reports as 50.
        mCutoff = mInstrument.AddFloat("Cutoff", false, 0.5f);
        mParams.mSlotInstruments[0] = mInstrument.Id();
        // The resources folder is the tree's root, which is why the tests put older profiles under
        // vel_profiles in the same tree.
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(40, 10);
        mBuilder.SetBackReferences(&mParams, nullptr, 0);
    }
    // Members are destroyed in reverse order, so the builder would go before the root. The widgets
    // hold a pointer to the builder, hence they are deleted here while it still exists.
    ~RivozBuilderTest() override { mRoot.DeleteAllChildren(); }

    // Writes a one-widget document whose only variable part is the parameter name. The temporary
    // stream is closed at the end of its statement, so the file is complete when the path is
    // returned. A second call overwrites the first document.
    std::string WriteGui(const std::string& param)
    {
        const std::string path = mTree.Path("fixture_gui.xml");
        std::ofstream(path) << "<rootnode>\n  <components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">\n"
                               "    <fixture-widget title=\"knob\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" param=\""
                            << param << "\" fixture-color=\"#FF00FF00\"/>\n  </components>\n</rootnode>\n";
        return path;
    }

    // Declared first so that it is destroyed last: JUCE must stay initialised for as long as a
    // component exists.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    TestInstrument mInstrument;
    FakeParamManager mParams;
    SmartComponent mRoot{"root"};
    // Declared after the root, whose address it takes.
    FixtureRivozBuilder mBuilder{nullptr, nullptr, &mRoot, 0};
    ParamId mCutoff = kInvalidParamId;
};

// With a mapping manager among the back references both plug-in elements reach their creators. The
// next test uses a builder without one and gets null for the same two tags.
TEST_F(RivozBuilderTest, ThePlugInLayersOwnElementsAreBuiltByItFirst)
{
    InstrumentParamDescProxy proxy;
    WrapperLib::ParamMappingMgr mappings{mParams, proxy};
    mBuilder.SetBackReferences(&mParams, &mappings, 0);
    {
        // The inner scope ends the panel's life before the mapping manager is taken away from the
        // builder.
        XmlFixture panel("<macro-content-panel title=\"m\"/>");
        const std::unique_ptr<SmartComponent> built(mBuilder.CreateProductWidget(panel.Root(), "macro-content-panel"));
        EXPECT_NE(dynamic_cast<WrapperLib::MacroContentPanel*>(built.get()), nullptr);
        EXPECT_EQ(built != nullptr ? built->getName().toStdString() : "", "m");
        // The selector's own check answers, so its creator ran.
        XmlFixture selector("<param-selector title=\"p\"/>");
        // The delete only matters if creation unexpectedly succeeds: the component is then
        // released and the comparison reports the absent error.
        EXPECT_EQ(ErrorOf([&] { delete mBuilder.CreateProductWidget(selector.Root(), "param-selector"); }),
                  "[ParamSelector] RootComponent should be a DevazViewComp(wrapperlib/src/GUI/ParamSelector:52)");
    }
    // The mapping manager is a local of this test while the builder lives on in the fixture, so
    // the pointer must be cleared before the local is destroyed.
    mBuilder.SetBackReferences(&mParams, nullptr, 0);
}

// The unknown tag without a title fails like the known ones, so the title is checked before the
// tag is recognised. With a title, an unknown tag or a differently cased one gives null and no
// error. The calibrator is created here without a curve editor, so creation alone does not require
// one.
TEST_F(RivozBuilderTest, ProductElementsNeedATitleAndAreComparedExactly)
{
    struct Case
    {
        const char* mXml;
        const char* mError; ///< empty: no error
        const char* mBuilt; ///< the component's name; null: no component
    };
    // A constant is also replaced inside a longer title: "SCREEN_NAME 2" becomes "drive screen 2".
    const Case cases[] = {
        {"<velocitycalibrator param=\"Cutoff\"/>",
         "velocitycalibrator: Attribute (title) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)",
         nullptr},
        {"<fancywidget/>",
         "fancywidget: Attribute (title) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)",
         nullptr},
        {"<compressorscreen/>",
         "compressorscreen: Attribute (title) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)",
         nullptr},
        {"<SaturationScreen title=\"s\"/>", "", nullptr},
        {"<saturationscreen title=\"s\"/>", "", "s"},
        {"<compressorscreen title=\"c\"/>", "", "c"},
        {"<saturationscreen title=\"SCREEN_NAME\"/>", "", "drive screen"},
        {"<compressorscreen title=\"SCREEN_NAME 2\"/>", "", "drive screen 2"},
        {"<velocitycalibrator title=\"SCREEN_NAME 3\" param=\"Cutoff\"/>", "", "drive screen 3"},
        {"<macro-content-panel title=\"m\"/>", "", nullptr},
        {"<param-selector title=\"p\"/>", "", nullptr},
    };
    // The title names the component once the GUI's constants are expanded.
    mBuilder.GetShared().AddStringConstant("SCREEN_NAME", "drive screen", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        XmlFixture xml(c.mXml);
        const std::string tag = xml.Root()->name();
        if (*c.mError != '\0')
        {
            EXPECT_EQ(ErrorOf([&] { mBuilder.CreateProductWidget(xml.Root(), tag); }), std::string(c.mError));
            continue;
        }
        const std::unique_ptr<SmartComponent> built(mBuilder.CreateProductWidget(xml.Root(), tag));
        if (c.mBuilt == nullptr)
            EXPECT_EQ(built, nullptr);
        else
        {
            ASSERT_NE(built, nullptr);
            EXPECT_EQ(built->getName().toStdString(), c.mBuilt);
        }
    }
}

TEST_F(RivozBuilderTest, FixtureGuiPreparesProfilesOncePerBuildAndShowsItsBoundWidget)
{
    const std::string gui = WriteGui("Cutoff");
    // A profile the older versions kept beside the resources.
    std::filesystem::create_directories(mTree.Path("vel_profiles/User"));
    std::filesystem::create_directories(mTree.Path("known/ProgramData/Corvane"));
    std::ofstream(mTree.Path("vel_profiles/User/soft.vel")) << "0.5\n";
    // Must be set before the build: it turns an unresolved parameter name into a failed build, so
    // success here also proves that the name was found.
    mBuilder.GetShared().mStrictParamIds = true;
    ASSERT_TRUE(mBuilder.BuildUI(gui, "", "", false, nullptr)) << mBuilder.GetLastError();
    EXPECT_EQ(mBuilder.mPrepared, 1);
    EXPECT_TRUE(std::filesystem::exists(
        JuceCorvaneLib::DeclarativeUI::GetVelocityProfileFolders().UserFolder() / "soft.vel"))
        << "the user's profiles prepared, though the GUI has no product element";
    auto* knob = dynamic_cast<FixtureWidget*>(mBuilder.FindComponent("knob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetParamIdFromIdx(0), mCutoff);
    EXPECT_EQ(knob->GetValue(), 50) << "read through the plug-in's parameter controller";

    // The image starts cleared to transparent, so an alpha of 0 later means that nothing was
    // painted there. The software type keeps the pixels in memory, without a display.
    juce::Image image(juce::Image::ARGB, 40, 10, true, juce::SoftwareImageType());
    {
        // The graphics context is scoped so that drawing has ended before the image is encoded and
        // its pixels are read.
        juce::Graphics g(image);
        mRoot.paintEntireComponent(g, true);
    }
    const auto png = std::filesystem::temp_directory_path() / "rivoz_fixture_gui.png";
    juce::FileOutputStream out(juce::File(png.string()));
    ASSERT_TRUE(out.openedOk());
    // JUCE opens an existing file for appending, so a picture left by an earlier run has to be
    // rewound and cut off first.
    out.setPosition(0);
    out.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    // The widget covers x 0 to 20 of a root 40 wide: x 5 lies inside it and x 30 beside it.
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xFF00FF00u)) << "the bound widget, kept in " << png;
    EXPECT_EQ(image.getPixelAt(30, 5).getAlpha(), 0) << "nothing beside it";

    // The first builder's widgets leave the shared root before the second builder fills it.
    mRoot.DeleteAllChildren();
    FixtureRivozBuilder second(nullptr, nullptr, &mRoot, 0);
    second.SetBackReferences(&mParams, nullptr, 0);
    ASSERT_TRUE(second.BuildUI(gui, "", "", false, nullptr)) << second.GetLastError();
    // The count stays at 1 after this call, so the file's existence is checked before the
    // preparation runs.
    ASSERT_TRUE(second.BuildUI(gui + ".missing", "", "", false, nullptr) == false);
    EXPECT_EQ(second.mPrepared, 1) << "a missing file is not prepared for";
    // The second builder is a local, so its widgets must go before it does.
    mRoot.DeleteAllChildren();
}

TEST_F(RivozBuilderTest, AProfileFolderThatCannotBeMadeFailsTheBuildWithItsPath)
{
    std::filesystem::create_directories(mTree.Path("vel_profiles/User"));
    const JuceCorvaneLib::DeclarativeUI::VelocityProfileFolders folders =
        JuceCorvaneLib::DeclarativeUI::GetVelocityProfileFolders();
    // The parent folder has to exist, or the stream below could not create its file.
    std::filesystem::create_directories(folders.mSharedFolder);
    // A regular file takes the product folder's name, so no directory can be made there.
    std::ofstream(folders.mProductFolder) << "in the way";
    EXPECT_FALSE(mBuilder.BuildUI(WriteGui("Cutoff"), "", "", false, nullptr));
    EXPECT_NE(mBuilder.GetLastError().find(folders.mProductFolder.string()), std::string::npos)
        << mBuilder.GetLastError();
    // The preparation comes before the document is parsed: its failure leaves no component behind.
    EXPECT_EQ(mBuilder.FindComponent("knob"), nullptr) << "no document read";
}

// One missing letter is enough. The error carries both the misspelt name and the title of the
// component that asked for it.
TEST_F(RivozBuilderTest, MisspeltParameterNameFailsTheStrictBuild)
{
    mBuilder.GetShared().mStrictParamIds = true;
    EXPECT_FALSE(mBuilder.BuildUI(WriteGui("Cutof"), "", "", false, nullptr));
    EXPECT_NE(mBuilder.GetLastError().find("Vst Parameter (name:Cutof,idx:-1) not defined for component knob"),
              std::string::npos)
        << mBuilder.GetLastError();
}

} // namespace
