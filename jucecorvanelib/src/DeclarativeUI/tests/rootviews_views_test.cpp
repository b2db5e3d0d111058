// The root views without a display: the OpenGL switch, sizes and the base view's resizes, the
// error panel's pixels and the XML copy list ("xml_files.txt").

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <filesystem>
#include <fstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RootViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("rootviews_" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        mResources = mRoot / "res";
        fs::create_directories(mResources / "tmp");
        ::setenv(platform::kKnownFoldersRootVariable, (mRoot / "known").c_str(), 1);
        Resources::GetInstance().AddNewResourcesPath(mResources.string() + "/");
    }
    void TearDown() override
    {
        ::unsetenv(platform::kKnownFoldersRootVariable);
        fs::remove_all(mRoot);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    fs::path mRoot;
    fs::path mResources;
};

TEST_F(RootViews, OpenGLPassSwitchAndNoBaseView)
{
    ViewComp view("DEVAZ_VIEW_COMP");
    EXPECT_TRUE(view.IsDrawPassEnabled());
    EXPECT_TRUE(view.isOpaque());
    SignalSlotEntry entry;
    EXPECT_TRUE(view.GetSlot("SetOpenGLRendering", entry));
    EXPECT_TRUE(view.GetSignal("GuiWillRebuild", entry));
    for (const auto& [value, on] : std::vector<std::pair<int, bool>>{{1, false}, {0, true}, {-7, false}, {0, true}})
    {
        view.SetOpenGLRendering(value);
        EXPECT_EQ(view.IsDrawPassEnabled(), on) << value;
    }
    view.AttachToParentRenderState(); // ignored without a base view
    EXPECT_EQ(view.GetOpenGLContext(), nullptr);
    EXPECT_EQ(view.ResizeBaseView(), 0);
}

TEST_F(RootViews, ContextClosingReleasesTheTextureCacheAndAPendingCaptureSkipsTheFrame)
{
    ViewComp view("DEVAZ_VIEW_COMP");
    view.setBounds(0, 0, 40, 30);
    view.setVisible(true);
    GLRenderState& state = view.GetOwnRenderState();
    state.mTextureCache["knob"] = std::make_unique<juce::OpenGLTexture>();
    state.mTextureCache["panel"] = std::make_unique<juce::OpenGLTexture>();
    view.openGLContextClosing();
    EXPECT_TRUE(state.mTextureCache.empty());
    EXPECT_FALSE(view.IsFrameRendered());

    // Without the mark the pass would reach the (absent) context's calls.
    struct CountingBackground : IOpenGLBackground
    {
        void DrawOpenGLBackground() override { ++draws; }
        int draws = 0;
    } background;
    view.SetOpenGLBackground(&background);
    state.mCapturing.store(&view);
    view.renderOpenGL();
    EXPECT_FALSE(view.IsFrameRendered());
    EXPECT_EQ(background.draws, 0);
    state.mCapturing.store(nullptr);
    view.SetOpenGLBackground(nullptr);

    // The capture itself marks the view while it paints, and clears the mark afterwards.
    struct Probe : juce::Component
    {
        void paint(juce::Graphics&) override { sawMark = sawMark || state->IsCapturing(view); }
        GLRenderState* state = nullptr;
        const juce::Component* view = nullptr;
        bool sawMark = false;
    } probe;
    probe.state = &state;
    probe.view = &view;
    probe.setBounds(0, 0, 10, 10);
    view.addAndMakeVisible(probe);
    EXPECT_TRUE(view.RenderToImage().isValid());
    EXPECT_TRUE(probe.sawMark);
    EXPECT_FALSE(state.IsCapturing(&view));
    view.removeChildComponent(&probe);
}

TEST_F(RootViews, BaseViewShowsTheViewAndIsResizedOncePerSetSize)
{
    struct ResizeCounter : juce::ComponentListener
    {
        void componentMovedOrResized(juce::Component&, bool, bool resized) override { count += resized ? 1 : 0; }
        int count = 0;
    } counter;
    ViewComp view("DEVAZ_VIEW_COMP");
    view.setBounds(30, 40, 100, 100);
    BaseView base(nullptr, &view, false);
    base.addComponentListener(&counter);
    view.SetBaseView(&base);
    EXPECT_EQ(view.getParentComponent(), &base);
    EXPECT_EQ(view.getPosition(), juce::Point<int>(0, 0));
    EXPECT_TRUE(base.IsGuiLoaded()); // no builder, no build error
    EXPECT_TRUE(base.ExtraBooleanQuery()); // no OpenGL frame yet

    view.SetSize(640, 480);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(base.getBounds(), juce::Rectangle<int>(0, 0, 640, 480));
    view.SetSize(800, 300);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(base.getBounds(), juce::Rectangle<int>(0, 0, 800, 300));
    base.removeComponentListener(&counter);
}

TEST_F(RootViews, ErrorPanelPixels)
{
    constexpr int w = 400;
    constexpr int h = 200;
    BaseView base(nullptr, nullptr, false);
    base.setBounds(0, 0, w, h);
    const auto paint = [&] {
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        base.DrawOverChildren(g);
        return image;
    };
    const juce::Image panel = paint();
    EXPECT_EQ(panel.getPixelAt(5, 5).getAlpha(), 128);            // the veil
    EXPECT_EQ(panel.getPixelAt(5, 5).getBrightness(), 0.0f);
    EXPECT_EQ(panel.getPixelAt(w / 2, h - h / 4 - 5), juce::Colours::black); // inside the panel
    EXPECT_EQ(panel.getPixelAt(w / 4, h / 2), juce::Colours::white);         // its outline
    const auto whiteIn = [&](juce::Rectangle<int> area) {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += panel.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return count;
    };
    EXPECT_GT(whiteIn({w / 4 + 2, h / 4 + 2, w / 2 - 4, h / 8 - 3}), 0); // the title
    EXPECT_GT(whiteIn({w / 4 + w / 16, h / 4 + h / 8, w / 4, h / 8}), 0); // "Unkwown error"

    base.SetGuiLoaded(true);
    EXPECT_EQ(paint().getPixelAt(5, 5).getAlpha(), 0);
}

TEST_F(RootViews, XmlFileListLines)
{
    const fs::path list = mRoot / "list.txt";
    WriteFile(list, "a;b\na;c\na;b\nno separator\n;empty source\ns2;d\r\ns2;x;y\n");
    const BaseView::XmlFileMap files = BaseView::ReadXmlFiles(list);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files.at("a"), (std::set<std::string>{"b", "c"}));
    EXPECT_EQ(files.at(""), (std::set<std::string>{"empty source"}));
    EXPECT_EQ(files.at("s2"), (std::set<std::string>{"d\r", "x;y"}));
    EXPECT_TRUE(BaseView::ReadXmlFiles(mRoot / "missing.txt").empty());
}

TEST_F(RootViews, XmlFilesCopiedOnlyInsideTheResources)
{
    const fs::path source = mResources / "work" / "gui.xml";
    const fs::path inside = mResources / "gui_xml" / "gui.xml";
    const fs::path outside = mRoot / "elsewhere" / "gui.xml";
    const std::string climbing = (mResources / "gui_xml" / ".." / ".." / "elsewhere" / "climb.xml").string();
    WriteFile(source, "new");
    WriteFile(inside, "old");
    WriteFile(outside, "old");
    WriteFile(mResources / "tmp" / "xml_files.txt", source.string() + ";" + inside.string() + "\n" + source.string() +
                                                        ";" + outside.string() + "\n" + source.string() + ";" +
                                                        climbing + "\n" + "/etc/hostname;" + inside.string() + "x\n");
    BaseView base(nullptr, nullptr, true);
    ASSERT_EQ(base.GetXmlFiles().size(), 2u);

    const std::string conf = (mRoot / "log.conf").string();
    LogCapture log(conf, {"gui"});
    base.CopyXmlFiles();
    EXPECT_EQ(ReadFile(inside), "new");
    EXPECT_EQ(ReadFile(outside), "old");
    EXPECT_FALSE(fs::exists(mRoot / "elsewhere" / "climb.xml"));
    EXPECT_FALSE(fs::exists(inside.string() + "x"));
    EXPECT_TRUE(log.Contains("Error while copying xml file " + source.string() + " to " + outside.string()));
    EXPECT_TRUE(log.Contains("Error while copying xml file /etc/hostname to "));

    // A missing source is logged and leaves the destination as it was.
    fs::remove(source);
    WriteFile(inside, "kept");
    base.CopyXmlFiles();
    EXPECT_EQ(ReadFile(inside), "kept");
}

TEST_F(RootViews, RebuildRequestCopiesThenSignalsThenRebuildsOnceAndReopensTheDebugWindow)
{
    const fs::path source = mResources / "work" / "gui.xml";
    const fs::path target = mResources / "gui_xml" / "gui.xml";
    WriteFile(source, "new");
    WriteFile(target, "old");
    WriteFile(mResources / "tmp" / "xml_files.txt", source.string() + ";" + target.string() + "\n");

    struct CountingView : BaseView
    {
        using BaseView::BaseView;
        bool RebuildGUI() override
        {
            ++rebuilds;
            sawWindow = GetBuilder()->GetDebugWindow() != nullptr;
            return true;
        }
        int rebuilds = 0;
        bool sawWindow = true;
    };
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    int opened = 0;
    builder.SetDebugWindowOpener([&opened](UIBuilder&, bool) {
        ++opened;
        return UIBuilder::DebugWindowParts{
            std::make_unique<juce::DocumentWindow>("debug", juce::Colours::black, 0, false), nullptr};
    });
    ViewComp viewComp("DEVAZ_VIEW_COMP");
    CountingView view(&builder, &viewComp, true);

    std::vector<std::string> atSignal;
    SignalSlotEntry entry;
    ASSERT_TRUE(viewComp.GetSignal("GuiWillRebuild", entry));
    boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&] {
        atSignal.push_back(ReadFile(target));
    });
    view.RequestRebuild();
    EXPECT_EQ(atSignal, std::vector<std::string>{"new"}) << "copied before the signal";
    EXPECT_TRUE(view.IsRebuildPending());
    EXPECT_EQ(view.GetRebuildDelayMs(), 200);
    EXPECT_EQ(view.rebuilds, 0);

    // The timer's callback, driven by hand: the debug window closes before the rebuild and
    // comes back at its old bounds.
    builder.OpenDebugWindow(false);
    ASSERT_NE(builder.GetDebugWindow(), nullptr);
    builder.GetDebugWindow()->setBounds(30, 40, 310, 420);
    BaseView::RebuildHelper helper;
    helper.SetBaseView(&view);
    helper.startTimer(200);
    helper.timerCallback();
    EXPECT_FALSE(helper.isTimerRunning()) << "one-shot";
    EXPECT_EQ(view.rebuilds, 1);
    EXPECT_FALSE(view.sawWindow);
    EXPECT_EQ(opened, 2);
    ASSERT_NE(builder.GetDebugWindow(), nullptr);
    EXPECT_EQ(builder.GetDebugWindow()->getBounds(), juce::Rectangle<int>(30, 40, 310, 420));

    // Without an open debug window none is opened.
    builder.CloseDebugWindow();
    helper.timerCallback();
    EXPECT_EQ(view.rebuilds, 2);
    EXPECT_EQ(builder.GetDebugWindow(), nullptr);
    EXPECT_EQ(opened, 2);
}

} // namespace
