// Small services of the editor: the build flags the controller hands its builder (6 with
// resource case checks, 2 without), the light-guide colours of an NKS host (the colour timer's
// refresh is the controller's refresh of every key, and an editor made in an NKS host starts
// that timer), and the end of the GUI runtime closing an alert box left open.

#include "helpers/MessagePump.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/CaseChecker.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"
#include "wrapperlib/src/VST3/nks/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/nks/NksInterfaces.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::MessageLoopTesting::PumpUntil;

/// An editor document of one page holding `content`.
void UseEditorDocument(const std::string& content)
{
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\">"
                                                           "<components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" +
                                                               content + "</components></rootnode>");
}

/// An editor document that builds: one empty page (a failed build would post its alert box).
void UseSmallEditorDocument()
{
    UseEditorDocument("");
}

/// A display of the process's own, of the editor cases' size: an alert box shows only on one.
bool HasDisplay()
{
    static const Corvane::JuceCorvaneLib::VirtualDisplay display{"1920x1080x24"};
    return display.IsReady();
}

/// The alert boxes on the screen.
std::vector<juce::Component::SafePointer<juce::AlertWindow>> AlertsOnScreen()
{
    const platform::vst3::HostCallLock lock;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> alerts;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(index)))
            alerts.emplace_back(alert);
    return alerts;
}

class EditorBuildFlags : public HostedTest
{
protected:
    void SetUp() override
    {
        UseSmallEditorDocument();
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    }
    void TearDown() override
    {
        if (controller)
        {
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
    }
    ControllerPtr controller;
};

TEST_F(EditorBuildFlags, CaseChecksBuildWithFlagsSixOtherwiseTwo)
{
    for (const bool caseCheck : {true, false})
    {
        SCOPED_TRACE(caseCheck ? "case checks" : "no case checks");
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(controller->BuildGui(caseCheck));
        auto* builder = controller->GetMainUIBuilder();
        ASSERT_NE(builder, nullptr);
        EXPECT_TRUE(builder->GetShared().mDebugFlag) << "bit 2";
        EXPECT_EQ(builder->GetShared().mCollectUsedTags, caseCheck) << "bit 4";
    }
}

// A case-check build switches both checks off when it ends: the verified names are forgotten,
// the images the build cached stay.
TEST_F(EditorBuildFlags, ACaseCheckBuildEndsWithTheChecksOffAndTheImagesCached)
{
    namespace jcl = Corvane::JuceCorvaneLib;
    jcl::CorvaneImageManager& images = jcl::CorvaneImageManager::GetInstance();
    const std::string png = ProductTree::Get().Tree().Path("casecheck_size.png");
    {
        juce::FileOutputStream stream{juce::File(png)};
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, 3, 2, true), stream));
    }
    int width = 0;
    int height = 0;
    ASSERT_TRUE(images.GetImageSize(png, width, height, true));
    const std::vector<jcl::CaseChecker*> checkers{&images, &jcl::AFont::GetInstance()};
    const platform::vst3::HostCallLock lock;
    for (jcl::CaseChecker* checker : checkers)
    {
        checker->SetCaseCheckEnabled(true);
        checker->CheckPathCase(png);
    }
    EXPECT_TRUE(controller->BuildGui(true));
    std::filesystem::remove(png);
    width = height = 0;
    EXPECT_TRUE(images.GetImageSize(png, width, height, true));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    for (jcl::CaseChecker* checker : checkers)
    {
        EXPECT_FALSE(checker->IsCaseCheckEnabled());
        // Checked again, the removed file is found missing: its earlier pass was forgotten.
        checker->SetCaseCheckEnabled(true);
        EXPECT_ANY_THROW(checker->CheckPathCase(png));
        checker->SetCaseCheckEnabled(false);
    }
    images.RemoveImage(png);
}

/// A host context that offers the NKS interface and keeps the last colour it got for each key.
class LightGuideHost : public Steinberg::Vst::HostApplication, public NKSHostInterface
{
public:
    static constexpr int32_t kKeyValue = static_cast<int32_t>(NKSHostNotifier::kSendIndexBase | 20);

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        const std::u16string text = u"Light Guide Host";
        for (size_t index = 0; index <= text.size(); ++index)
            name[index] = index < text.size() ? static_cast<Steinberg::Vst::TChar>(text[index]) : 0;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, NKSHostInterface::iid))
        {
            *obj = static_cast<NKSHostInterface*>(this);
            return Steinberg::kResultOk;
        }
        return HostApplication::queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    intptr_t PLUGIN_API hostVendorSpecific(int32_t index, intptr_t size, void* ptr, float) override
    {
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        if (index == kKeyValue && size == 2)
        {
            const std::lock_guard<std::mutex> guard(mMutex);
            mKeys[bytes[0]] = bytes[1];
        }
        return 1;
    }
    Steinberg::FUnknown* Context() { return static_cast<Steinberg::Vst::IHostApplication*>(this); }

    std::map<int, int> TakeKeys()
    {
        const std::lock_guard<std::mutex> guard(mMutex);
        std::map<int, int> keys;
        keys.swap(mKeys);
        return keys;
    }
    size_t KeyCount()
    {
        const std::lock_guard<std::mutex> guard(mMutex);
        return mKeys.size();
    }

private:
    std::mutex mMutex;
    std::map<int, int> mKeys;
};

class NksColours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSmallEditorDocument();
        controller = MakeController();
        ASSERT_EQ(controller->initialize(host.Context()), Steinberg::kResultOk);
        ASSERT_TRUE(controller->IsNKSHost());
    }
    void TearDown() override
    {
        if (controller)
        {
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
    }
    /// What the controller's refresh of every key sends.
    std::map<int, int> FullRefresh()
    {
        const platform::vst3::HostCallLock lock;
        host.TakeKeys();
        controller->UpdateKeyColours(-1);
        return host.TakeKeys();
    }

    LightGuideHost host;
    ControllerPtr controller;
};

TEST_F(NksColours, TheTimersTickStopsItAndRefreshesEveryKey)
{
    const std::map<int, int> expected = FullRefresh();
    ASSERT_FALSE(expected.empty());
    NKSColorUpdaterTimer timer(controller.get());
    std::map<int, int> sent;
    {
        const platform::vst3::HostCallLock lock;
        timer.Start();
        timer.timerCallback();
        EXPECT_FALSE(timer.isTimerRunning());
        sent = host.TakeKeys();
    }
    EXPECT_EQ(sent, expected);
}

TEST_F(NksColours, AnEditorMadeInAnNksHostRefreshesTheKeysAfterwards)
{
    const std::map<int, int> expected = FullRefresh();
    Steinberg::IPlugView* view = nullptr;
    {
        const platform::vst3::HostCallLock lock;
        view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        host.TakeKeys(); // what building the editor sent itself
    }
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return host.KeyCount() >= expected.size(); }));
    std::map<int, int> sent;
    {
        const platform::vst3::HostCallLock lock;
        sent = host.TakeKeys();
        EXPECT_EQ(controller->GetMainUIBuilder()->GetLastError(), "") << "the document builds";
        view->release();
    }
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(AlertsOnScreen().empty());
}

class GuiShutdown : public HostedTest
{
};

TEST_F(GuiShutdown, TheLastControllerClosesTheLoadErrorAlertLeftOpen)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no Xvfb: no alert box shows";
    // An element no builder knows, and no message popup: the error goes to an alert box.
    UseEditorDocument("<nosuchelement/>");
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    Steinberg::IPlugView* view = nullptr;
    {
        const platform::vst3::HostCallLock lock;
        view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    }
    ASSERT_NE(view, nullptr);
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> alerts;
    EXPECT_TRUE(PumpUntil([&] {
        alerts = AlertsOnScreen();
        return !alerts.empty();
    }));
    {
        // As on a host's message thread: the loop runs nothing before the end has returned.
        const platform::vst3::HostCallLock lock;
        view->release();
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        EXPECT_TRUE(AlertsOnScreen().empty()) << "closed before the look and feel goes";
    }
    const auto gone = [](const juce::Component::SafePointer<juce::AlertWindow>& alert) { return alert == nullptr; };
    EXPECT_TRUE(PumpUntil([&] { return std::all_of(alerts.begin(), alerts.end(), gone); })) << "deleted";
}

/// A window that notes, for each change of its look and feel, whether the changing thread
/// owned the message thread's work (ran it, or held its lock).
class LookAndFeelWitness : public juce::Component
{
public:
    void lookAndFeelChanged() override
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        mLocked.push_back(manager != nullptr &&
                          (manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager()));
    }
    std::vector<bool> mLocked;
};

TEST_F(GuiShutdown, AHostThreadsTerminateSwapsTheLookAndFeelUnderTheLock)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no Xvfb: no window shows";
    UseSmallEditorDocument();
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    auto window = std::make_unique<LookAndFeelWitness>();
    {
        const platform::vst3::HostCallLock lock;
        window->setBounds(0, 0, 20, 20);
        window->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window->mLocked.clear();
    }
    // This thread neither runs the message loop nor holds its lock, as a host's worker.
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    const platform::vst3::HostCallLock lock;
    EXPECT_FALSE(window->mLocked.empty()) << "the default look and feel changed";
    EXPECT_EQ(std::count(window->mLocked.begin(), window->mLocked.end(), false), 0);
    window.reset();
}

} // namespace
#endif
