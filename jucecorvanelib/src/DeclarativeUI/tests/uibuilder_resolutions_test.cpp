// Resolutions: the declared list, switching between its entries, the root's size and scale, the
// size parameter kept in step, the listeners and their re-entrancy guard, and the painted root.

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/UIBuilderToolsFakes.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// Drives the builder's resolution handling with a fake listener and a fake size parameter. Read
// fills the list from XML; a test then picks an entry by name, by step or by the area it must fit.
// A pick reaches the shared state, the image set, the root's bounds and scale, the size parameter
// and the listeners, and the tests read these back. Slot 0 stands for the main GUI, which sizes
// the root; another slot leaves the root alone. The image manager and the resources folder are
// process-wide, so SetUp sets them for each test.
const char* const kThreeSizes = R"(<resolutions>
  <resolution name="70%" w="700" h="490"/>
  <resolution name="100%" w="1000" h="700"/>
  <resolution name="130%" w="1300" h="910"/>
</resolutions>)";

/// What the image manager was last told: its "__SIZE__" substituted into a name.
std::string ImageSizePath()
{
    // The suffix has five characters: "130%.cstr" is cut to "130%".
    const std::string strip = CorvaneImageManager::GetInstance().GetStripFilePath("__SIZE__.cstr");
    return strip.substr(0, strip.size() - 5);
}

class UIBuilderResolutions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lets the included files, such as "sizes.xml", be found in this test's own temporary
        // folder.
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        // Several tests expect exactly this size afterwards, as proof that the root was not
        // touched.
        mRoot.setSize(1000, 700);
        // The root keeps its scale in the render state, so the state is attached before a
        // resolution is set.
        mRoot.SetRenderState(&mState);
        Make(0);
        CorvaneImageManager::GetInstance().SetSize("none");
    }

    // Gives a builder with fresh shared state and a fresh size parameter, so one test can go
    // through several cases. The root and the listener stay, so the listener's call count runs on.
    ToolsBuilder& Make(uint32_t slot)
    {
        mBuilder = std::make_unique<ToolsBuilder>(nullptr, nullptr, &mRoot, slot);
        mBuilder->AddResolutionListener(&mResizer);
        return *mBuilder;
    }

    void Read(const std::string& xml)
    {
        // The document lives only for this call, while the tests use the list afterwards; nothing
        // in the list may depend on the XML text.
        const XmlFixture section(xml);
        mBuilder->BuildResolutionsNode(section.Root());
    }

    SShared& Shared() { return mBuilder->GetShared(); }

    // The order of these members matters. JUCE starts first and ends last, the render state
    // outlives the root that points to it, and the builder goes first of all, while its root and
    // listener still exist.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    GLRenderState mState;
    SmartComponent mRoot{"root"};
    FakeResizer mResizer;
    std::unique_ptr<ToolsBuilder> mBuilder;
};

TEST_F(UIBuilderResolutions, EachEntrySizesAndScalesTheRootAndTellsTheListeners)
{
    Read(kThreeSizes);
    struct Case
    {
        const char* name;
        int w, h;
        float scale;
    };
    // The scale is the entry's number over that of the largest entry: "70%" gives 70 / 130, about
    // 0.54, and "130%" gives 1.
    const Case cases[] = {{"100%", 1000, 700, 100.0f / 130.0f}, {"70%", 700, 490, 70.0f / 130.0f},
                          {"130%", 1300, 910, 1.0f}};
    int told = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(mBuilder->SetResolution(c.name));
        EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, c.w, c.h));
        EXPECT_FLOAT_EQ(Shared().mUIScale, c.scale);
        EXPECT_FLOAT_EQ(mRoot.GetScale(), c.scale) << "the root's render state carries the scale";
        const juce::Font regular = ALookAndFeel::GetInstance().GetRegularFont();
        // The default font is the regular one scaled, so the text follows the resolution too.
        EXPECT_FLOAT_EQ(ALookAndFeel::GetInstance().GetDefaultFont().getHeight(), regular.getHeight() * c.scale);
        EXPECT_EQ(mResizer.mCalls, ++told);
    }

    // An unknown name only gives the root the last size; an empty one is not logged.
    mBuilder->SetResolution("100%");
    LogCapture log({"gui"});
    EXPECT_FALSE(mBuilder->SetResolution("55%"));
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError,
                                      "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::SetResolution",
                                      "Resolution 55% not found in UIBuilder"));
    EXPECT_TRUE(log.Contains(std::string(kBuilderSource) + ":"));
    // The results differ in origin here: the bounds come from the last entry, the scale is still
    // that of "100%", and the name is stored as it was passed. The listener is told as well,
    // although the call returns false.
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 1300, 910));
    EXPECT_FLOAT_EQ(Shared().mUIScale, 100.0f / 130.0f);
    EXPECT_EQ(Shared().mCurrentResolution, "55%");
    EXPECT_EQ(mResizer.mCalls, told + 1);
    EXPECT_FALSE(mBuilder->SetResolution(""));
    // The two spaces are where the empty name would stand in the message.
    EXPECT_FALSE(log.Contains("Resolution  not found"));
}

TEST_F(UIBuilderResolutions, NextAndPreviousStopAtTheEnds)
{
    Read(kThreeSizes);
    mBuilder->SetResolution("130%");
    EXPECT_FALSE(mBuilder->SelectNextResolution());
    EXPECT_TRUE(mBuilder->SelectPreviousResolution());
    EXPECT_EQ(Shared().mCurrentResolution, "100%");
    EXPECT_TRUE(mBuilder->SelectPreviousResolution());
    // A refused step at the first entry leaves the current resolution as it is.
    EXPECT_FALSE(mBuilder->SelectPreviousResolution());
    EXPECT_EQ(Shared().mCurrentResolution, "70%");
    EXPECT_TRUE(mBuilder->SelectNextResolution());
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 1000, 700));

    // A name not in the list: "next" fails, "previous" takes the last entry.
    mBuilder->SetResolution("55%");
    // A name that is not found acts as a position behind the last entry: nothing follows it, and
    // the one before it is "130%".
    EXPECT_FALSE(mBuilder->SelectNextResolution());
    EXPECT_TRUE(mBuilder->SelectPreviousResolution());
    EXPECT_EQ(Shared().mCurrentResolution, "130%");
}

TEST_F(UIBuilderResolutions, FitChoosesTheLastEntryInsideTheArea)
{
    struct Case
    {
        const char* list;
        int w, h;
        float scale;
        const char* chosen;
    };
    // Made so that scaling both sides or neither gives another answer. With 1000x700 at scale 2
    // the limits are 2000 and 700: "50%" fits with 1500x650, "60%" is too tall with 800. Scaling
    // the height too would give "60%"; scaling nothing would fit no entry and give "40%".
    const char* const wideAndTall = R"(<resolutions>
      <resolution name="40%" w="1200" h="600"/>
      <resolution name="50%" w="1500" h="650"/>
      <resolution name="60%" w="1500" h="800"/>
    </resolutions>)";
    // In the third row "130%" is exactly as large as the area, so it does not count as inside and
    // "100%" is taken.
    const Case cases[] = {
        {kThreeSizes, 500, 400, 1.0f, "70%"},    // nothing fits: the first entry
        {kThreeSizes, 1400, 1000, 1.0f, "130%"}, // everything fits
        {kThreeSizes, 1300, 910, 1.0f, "100%"},  // both bounds strict
        {wideAndTall, 1000, 700, 2.0f, "50%"},   // the scale widens the width only
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Read(c.list);
        mBuilder->FitResolutionToArea(c.w, c.h, c.scale);
        EXPECT_EQ(Shared().mCurrentResolution, c.chosen);
    }

    // The size parameter's entry first, when it fits; else the scan.
    Read(kThreeSizes);
    Shared().mSizeParamId = kSizeParamId;
    // The value runs from 0 to 1 over the items: 0.5 * (3 - 1) = 1.
    mBuilder->mSize.mValue = 0.5f; // item 1 of 3: "100%"
    // The scan alone would choose "130%" for this area, as a row above shows, so "100%" proves
    // that the parameter's entry goes first.
    mBuilder->FitResolutionToArea(1400, 1000, 1.0f);
    EXPECT_EQ(Shared().mCurrentResolution, "100%");
    // "100%" is 1000 wide and no longer fits in 900, so the scan takes over and finds "70%" with
    // 700x490.
    mBuilder->FitResolutionToArea(900, 600, 1.0f);
    EXPECT_EQ(Shared().mCurrentResolution, "70%");
}

TEST_F(UIBuilderResolutions, SizeParameterMustMatchAndFollowsTheChoice)
{
    struct Case
    {
        std::vector<std::string> items;
        std::string error;
    };
    const std::string mismatch = "The resolutions node doesn't match the size parameter: ";
    const Case cases[] = {
        {{"70%", "100%", "130%"}, "no error"},
        {{"70%", "100%"}, mismatch + "The number of resolutions is not the same."},
        {{"70%", "90%", "130%"}, mismatch + "Got \"90%\" in param, \"100%\" in resolution node."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        Make(0);
        Shared().mSizeParamId = kSizeParamId;
        mBuilder->mSize.mNames = c.items;
        CorvaneImageManager::GetInstance().SetSize("none");
        const XmlFixture section(kThreeSizes);
        // The size parameter is compared with the list while the section is read, so a mismatch
        // appears here and not at the first change of resolution.
        const std::string error = ErrorOf([&] { mBuilder->BuildResolutionsNode(section.Root()); });
        // "no error" carries no source location, so it is compared as plain text.
        if (c.error == "no error")
            EXPECT_EQ(error, c.error);
        else
            ExpectLocatedText(error, c.error, "jucecorvanelib/src/DeclarativeUI/UIBuilder");
        // Holds for the mismatches as well: the image manager is told before the comparison can
        // throw.
        EXPECT_EQ(ImageSizePath(), "130%") << "the largest image set is told first";
    }

    // An empty list with an empty size parameter tells the image manager nothing.
    Make(0);
    Shared().mSizeParamId = kSizeParamId;
    mBuilder->mSize.mNames.clear();
    CorvaneImageManager::GetInstance().SetSize("none");
    // No entries match no items, so the comparison passes and there is no largest set to tell.
    EXPECT_EQ(ErrorOf([&] { Read("<resolutions/>"); }), "no error");
    EXPECT_EQ(ImageSizePath(), "none");

    // The main GUI moves the parameter to the chosen entry, once; a slot GUI leaves it alone.
    for (const uint32_t slot : {0u, 2u})
    {
        SCOPED_TRACE(slot);
        Make(slot);
        Shared().mSizeParamId = kSizeParamId;
        Read(kThreeSizes);
        mBuilder->SetResolution("100%");
        mBuilder->SetResolution("100%");
        // Entry 1 of 3 gives 1 / (3 - 1) = 0.5. The second call finds the parameter already there
        // and does not set it again.
        EXPECT_EQ(mBuilder->mSize.mSets, slot == 0 ? std::vector<float>{0.5f} : std::vector<float>{});
        EXPECT_EQ(mBuilder->mSize.mCreated, 1) << "one controller, kept";
    }
}

TEST_F(UIBuilderResolutions, SlotGuiKeepsTheRootSizeAndScale)
{
    // A slot GUI still accepts the resolution and tells its listeners; only the root's bounds and
    // the scale stay as they were.
    Make(2);
    Read(kThreeSizes);
    EXPECT_TRUE(mBuilder->SetResolution("70%"));
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 1000, 700));
    EXPECT_FLOAT_EQ(Shared().mUIScale, 1.0f);
    EXPECT_EQ(mResizer.mCalls, 1);
}

TEST_F(UIBuilderResolutions, NestedChangesAreIgnoredAndTheGuardIsReleased)
{
    Read(kThreeSizes);
    // The listener calls back into the change that is telling it. The guard has to refuse this, or
    // each call would tell the listener again without end.
    mResizer.mOnChange = [this] { EXPECT_FALSE(mBuilder->SetResolution("70%")); };
    mBuilder->SetResolution("100%");
    EXPECT_EQ(Shared().mCurrentResolution, "100%");
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 1000, 700));
    EXPECT_EQ(mResizer.mCalls, 1);

    // The exception passes through SetResolution while the guard is held, so the guard has to be
    // released on that way out too.
    mResizer.mOnChange = [] { throw std::runtime_error("resizer failed"); };
    EXPECT_THROW(mBuilder->SetResolution("130%"), std::runtime_error);
    // Without the throwing callback, the next call shows the state of the guard alone.
    mResizer.mOnChange = nullptr;
    EXPECT_TRUE(mBuilder->SetResolution("70%")) << "the guard was released by the exception";
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 700, 490));

    mBuilder->RemoveResolutionListener(&mResizer);
    mBuilder->SetResolution("100%");
    // The three calls are "100%", the "130%" that threw and "70%". The nested change and the one
    // after the removal are not counted.
    EXPECT_EQ(mResizer.mCalls, 3);
}

TEST_F(UIBuilderResolutions, EntriesNeedANameAndBothSizes)
{
    struct Case
    {
        const char* entry;
        const char* error;
    };
    // Each row leaves out one attribute and gives the others, so the error can only name that one.
    const Case cases[] = {
        {R"(<resolution w="1" h="1"/>)", "Attribute (name) required not defined"},
        {R"(<resolution name="90%" h="1"/>)", "Attribute (w) required not defined"},
        {R"(<resolution name="90%" w="1"/>)", "Attribute (h) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        ExpectLocatedText(ErrorOf([&] { Read(std::string("<resolutions>") + c.entry + "</resolutions>"); }),
                          c.error, "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    }

    // Sizes are expressions over the double constants, truncated; the path defaults to the name.
    Shared().mDoubleConstants["BASE"] = 333.7;
    Read(R"(<resolutions><resolution name="90%" path="img/90%" w="BASE*2" h="BASE"/><resolution name="x%" w="1" h="1"/></resolutions>)");
    ASSERT_EQ(Shared().mResolutions.size(), 2u);
    EXPECT_EQ(Shared().mResolutions[0].mPath, "img/90%");
    // The whole expression is evaluated before it is cut: 333.7 * 2 = 667.4 gives 667. Cutting
    // BASE first would give 666.
    EXPECT_EQ(Shared().mResolutions[0].mWidth, 667);
    EXPECT_EQ(Shared().mResolutions[0].mHeight, 333);
    EXPECT_EQ(Shared().mResolutions[1].mPath, "x%");

    // A name without a number changes nothing and says so.
    LogCapture log({"gui"});
    mBuilder->SetResolution("x%");
    // Both functions need the number in front of the percent sign, and each logs the error under
    // its own name. Reading the entry was no error; the name matters only once it is selected.
    for (const char* function : {"SelectImageSet", "UpdateRootCompSize"})
        EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError,
                                          std::string("Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::") + function,
                                          "Resolution x% Invalid name, should be of type 90% "))
            << function;
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 1000, 700));
    EXPECT_FLOAT_EQ(Shared().mUIScale, 1.0f);
}

TEST_F(UIBuilderResolutions, IncludedFileRefillsTheListAndEndsTheSection)
{
    mTree.Touch("sizes.xml", R"(<rootnode><resolutions>
      <resolution name="50%" w="500" h="350"/><resolution name="100%" w="1000" h="700"/>
    </resolutions></rootnode>)");
    // The entry before the include is dropped when the file refills the list, and the one after it
    // is not read, so neither "70%" nor "130%" remains.
    Read(R"(<resolutions>
      <resolution name="70%" w="700" h="490"/>
      <xmlfile filename="sizes.xml"/>
      <resolution name="130%" w="1300" h="910"/>
    </resolutions>)");
    ASSERT_EQ(Shared().mResolutions.size(), 2u);
    EXPECT_EQ(Shared().mResolutions[0].mName, "50%");
    EXPECT_EQ(Shared().mResolutions[1].mName, "100%");

    // A constants file's "resolutions" is read too.
    mTree.Touch("consts.xml", R"(<rootnode><constants><double name="K" value="1"/></constants>
      <resolutions><resolution name="80%" w="8" h="6"/></resolutions></rootnode>)");
    const XmlFixture constants(R"(<constants><xmlfile filename="consts.xml"/></constants>)");
    mBuilder->BuildConstantsAndMacrosNode(constants.Root(), false);
    // The two entries read earlier are replaced, not added to.
    ASSERT_EQ(Shared().mResolutions.size(), 1u);
    EXPECT_EQ(Shared().mResolutions[0].mName, "80%");
}

TEST_F(UIBuilderResolutions, PaintedRootFollowsTheResolution)
{
    const std::string gui = mTree.Touch("gui.xml", std::string(R"(<rootnode>)") + kThreeSizes + R"(
      <components x="0" y="0" w="PW" h="PH" bg-color="ff101010">
        <smartcomponent title="spot" x="500" y="350" w="100" h="70" is-resizing="1" bg-color="ffff0000"/>
      </components></rootnode>)");
    ASSERT_TRUE(mBuilder->BuildUI(gui, "", "", false, nullptr)) << mBuilder->GetLastError();
    ASSERT_EQ(Shared().mResolutions.size(), 3u);
    struct Case
    {
        const char* name;
        int w, h;
    };
    // The smallest and the largest entry, so the layout is checked at both ends of the scale.
    for (const Case& c : {Case{"70%", 700, 490}, Case{"130%", 1300, 910}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mBuilder->SetResolution(c.name));
        // A software image keeps its pixels in memory, where getPixelAt can read them. It starts
        // cleared, so the colours found come from the painting.
        juce::Image image(juce::Image::ARGB, mRoot.getWidth(), mRoot.getHeight(), true, juce::SoftwareImageType());
        {
            // The graphics context ends with this block, so the drawing is finished before the
            // pixels are read.
            juce::Graphics g(image);
            mRoot.paintEntireComponent(g, true);
        }
        EXPECT_EQ(image.getWidth(), c.w);
        EXPECT_EQ(image.getHeight(), c.h);
        const juce::File out = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getChildFile(std::string("uibuilder_resolution_") + std::to_string(c.w) + ".png");
        // JUCE's file stream writes behind the content of an existing file, so a picture from an
        // earlier run has to go first.
        out.deleteFile();
        {
            // The stream is closed at the end of the block, which writes out what it still
            // buffers.
            juce::FileOutputStream stream(out);
            EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
        }
        // The spot sits at half the width and height, a tenth of the width wide.
        EXPECT_EQ(image.getPixelAt(c.w * 55 / 100, c.h * 55 / 100), juce::Colour(0xFFFF0000u));
        // At 700 wide the spot covers 350 to 420: 55% is pixel 385, inside it, while 48% is 336
        // and 62% is 434, on the background to either side.
        EXPECT_EQ(image.getPixelAt(c.w * 48 / 100, c.h * 55 / 100), juce::Colour(0xFF101010u));
        EXPECT_EQ(image.getPixelAt(c.w * 62 / 100, c.h * 55 / 100), juce::Colour(0xFF101010u));
    }
}

TEST_F(UIBuilderResolutions, WithoutADisplayNoImageSetIsChosen)
{
    ::unsetenv("DISPLAY");
    // Unsetting the variable does not close a connection that JUCE already has in this process, so
    // the display list decides whether the test can run.
    if (!juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "this process is connected to a display";
    Read(R"(<resolutions><resolution name="100%" path="100%" w="10" h="10"/></resolutions>)");
    // Set directly, so that SelectImageSet runs alone, without the other effects of SetResolution.
    Shared().mCurrentResolution = "100%";
    mBuilder->SelectImageSet();
    EXPECT_EQ(ImageSizePath(), "none") << "no display holds the root";
}
} // namespace
