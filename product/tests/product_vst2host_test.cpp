// A tiny VST2 host on the VST2 host helpers: it opens the built module, asks VSTPluginMain for
// the effect with a host callback of its own, and plays, automates and saves the instrument through the
// dispatcher, as VST2 hosts do; it opens the editor in an X11 window of its own on a virtual
// display.

#include "helpers/ModuleLibrary.h"
#include "tools/vst3host/BundlePreferences.h"
#include "platform/vst2/Vst2Host.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/fst/fst.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
using namespace ProductTesting;

using platform::vst2::PluginMain;

constexpr int kUpdateDisplay = 42;

/// What the host answers and what it was told.
struct HostState
{
    VstIntPtr version = 2400;
    std::string product;            ///< empty: the host gives no product string
    bool vendorCallbacks = false;   ///< answers "NIMKPIVendorSpecificCallbacks"
    int sizeRequests = 0;           ///< editor window size requests
    struct Call
    {
        int opcode;
        int index;
        float value;
    };
    std::vector<Call> calls;
    std::mutex mutex;
};
HostState gHost;

/// The host object the effects call back: answers from gHost.
class TestHost final : public platform::vst2::Vst2Host
{
protected:
    VstIntPtr Answer(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt, bool) override;
};
TestHost gHostObject;

VstIntPtr TestHost::Answer(AEffect*, int opcode, int index, VstIntPtr, void* ptr, float opt, bool)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return gHost.version;
    case audioMasterGetProductString:
        if (gHost.product.empty())
            return 0;
        std::strncpy(static_cast<char*>(ptr), gHost.product.c_str(), kVstMaxProductStrLen - 1);
        return 1;
    case audioMasterCanDo:
        return gHost.vendorCallbacks && std::strcmp(static_cast<const char*>(ptr), "NIMKPIVendorSpecificCallbacks") == 0
                   ? 1
                   : 0;
    case audioMasterSizeWindow:
        ++gHost.sizeRequests;
        return 1;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case kUpdateDisplay:
    {
        const std::lock_guard lock(gHost.mutex);
        gHost.calls.push_back({opcode, index, opt});
        return 0;
    }
    default:
        return 0;
    }
}

class Vst2HostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        UsePrivateKnownFolders();
        EditorDisplay();
    }

    /// The program's virtual display, started before the module's JUCE first looks for one; the
    /// size of the VST3 editor tests' display, so the editor chooses the same resolution.
    static Corvane::JuceCorvaneLib::VirtualDisplay& EditorDisplay()
    {
        static Corvane::JuceCorvaneLib::VirtualDisplay display("1920x1080x24");
        return display;
    }

    void SetUp() override
    {
        gHost.version = 2400;
        gHost.vendorCallbacks = false;
        gHost.sizeRequests = 0;
        gHost.product.clear();
        gHost.calls.clear();
        std::string error;
        ASSERT_TRUE(mModule.Open(ModulePath(), error)) << error;
        const char* entry = nullptr;
        mMain = mModule.FindEntry(&entry);
        ASSERT_NE(mMain, nullptr);
        EXPECT_STREQ(entry, "VSTPluginMain");
    }
    void TearDown() override
    {
        if (mEffect != nullptr)
            Dispatch(effClose);
    }

    AEffect* Open()
    {
        mEffect = gHostObject.CreateEffect(mMain);
        gHostObject.Attach(mEffect);
        return mEffect;
    }
    VstIntPtr Dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return gHostObject.Dispatch(mEffect, opcode, index, value, ptr, opt);
    }
    int ParamIndex(const std::string& name)
    {
        for (int index = 0; index < mEffect->numParams; ++index)
        {
            char text[64] = {};
            Dispatch(effGetParamName, index, 0, text);
            if (name == text)
                return index;
        }
        return -1;
    }
    /// Plays blocks of 512 frames for `seconds`, with `notes` sent before the first block.
    float Play(double seconds, std::vector<unsigned char> note = {})
    {
        std::vector<float> left(512), right(512);
        float* outputs[2] = {left.data(), right.data()};
        float peak = 0.0f;
        VstMidiEvent midi{};
        struct
        {
            int numEvents;
            VstIntPtr pad;
            VstEvent* events[1];
        } list{};
        if (!note.empty())
        {
            midi.type = kVstMidiType;
            midi.byteSize = sizeof midi;
            midi.deltaFrames = 10;
            std::memcpy(midi.midiData, note.data(), std::min<size_t>(note.size(), 3));
            list.numEvents = 1;
            list.events[0] = reinterpret_cast<VstEvent*>(&midi);
            Dispatch(effProcessEvents, 0, 0, &list);
        }
        for (int block = 0; block < static_cast<int>(seconds * 48000 / 512); ++block)
        {
            mEffect->processReplacing(mEffect, nullptr, outputs, 512);
            for (int frame = 0; frame < 512; ++frame)
                peak = std::max({peak, std::fabs(left[frame]), std::fabs(right[frame])});
        }
        return peak;
    }
    /// Waits until the controller reports `value` for a parameter (values set on a host
    /// thread reach it through its message thread); true when it does.
    bool WaitForValue(int index, float value)
    {
        for (int wait = 0; wait < 100 && std::fabs(mEffect->getParameter(mEffect, index) - value) > 1e-4f; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::fabs(mEffect->getParameter(mEffect, index) - value) <= 1e-4f;
    }
    void Start()
    {
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        Dispatch(effSetBlockSize, 0, 512);
        Dispatch(effMainsChanged, 0, 1);
    }

    platform::vst2::Vst2Module mModule;
    PluginMain mMain = nullptr;
    AEffect* mEffect = nullptr;
};

TEST_F(Vst2HostTest, EntryAndEffectRecord)
{
    // MAIN is the same entry under its second name.
    EXPECT_EQ(mModule.Symbol("MAIN"), reinterpret_cast<void*>(mMain));
    gHost.version = 0;
    EXPECT_EQ(gHostObject.CreateEffect(mMain), nullptr);
    gHost.version = 2400;

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(mEffect->magic, kEffectMagic);
    EXPECT_EQ(mEffect->uniqueID, CCONST('T', 'e', 's', '3'));
    EXPECT_TRUE(mEffect->flags & effFlagsIsSynth);
    EXPECT_TRUE(mEffect->flags & effFlagsCanReplacing);
    EXPECT_TRUE(mEffect->flags & effFlagsProgramChunks);
    EXPECT_TRUE(mEffect->flags & effFlagsHasEditor);
    EXPECT_EQ(mEffect->numInputs, 0);
    EXPECT_EQ(mEffect->numOutputs, 2);
    EXPECT_GE(mEffect->numPrograms, 1);
    char name[64] = {};
    Dispatch(effGetEffectName, 0, 0, name);
    EXPECT_STREQ(name, "Tessaro3");
    Dispatch(effGetVendorString, 0, 0, name);
    EXPECT_STREQ(name, "Corvane");
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
    char program[32] = {};
    EXPECT_EQ(Dispatch(effGetProgramNameIndexed, 0, 0, program), 1);
    EXPECT_NE(program[0], 0);

    // The VST3 parameters, in the same order and with the same names.
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(mModule.Symbol("GetPluginFactory"));
    Steinberg::IPluginFactory* factory = getFactory();
    Steinberg::Vst::IEditController* controller = nullptr;
    ASSERT_EQ(factory->createInstance(Steinberg::FUID(0x436F7276, 0x52444841, 0x54657333, 0x50726F63).toTUID(),
                                      Steinberg::Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
              Steinberg::kResultOk);
    ASSERT_EQ(controller->initialize(nullptr), Steinberg::kResultOk);
    EXPECT_EQ(controller->getParameterCount(), mEffect->numParams);
    for (const int index : {0, 1, mEffect->numParams / 2, mEffect->numParams - 1})
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), Steinberg::kResultOk);
        char text[64] = {};
        Dispatch(effGetParamName, index, 0, text);
        std::string title;
        for (const Steinberg::Vst::TChar* c = info.title; *c != 0 && title.size() < 23; ++c)
            title += static_cast<char>(*c);
        EXPECT_EQ(text, title) << index;
    }
    controller->terminate();
    controller->release();
    factory->release();
}

TEST_F(Vst2HostTest, NotesPlayAndParametersAutomate)
{
    ASSERT_NE(Open(), nullptr);
    Start();
    const int volume = ParamIndex("Master Volume");
    ASSERT_GE(volume, 0);
    Play(0.25);
    const float loud = Play(0.5, {0x90, 60, 110});
    EXPECT_GT(loud, 1e-3f);
    EXPECT_LE(loud, 3.9811f);

    mEffect->setParameter(mEffect, volume, 0.0f);
    EXPECT_TRUE(WaitForValue(volume, 0.0f));
    Play(0.5);
    const float quiet = Play(0.5, {0x90, 62, 110});
    EXPECT_LT(quiet, loud * 0.05f);
    char display[64] = {};
    Dispatch(effGetParamDisplay, volume, 0, display);
    EXPECT_NE(display[0], 0);
    Dispatch(effMainsChanged, 0, 0);
}

TEST_F(Vst2HostTest, ChunkRoundTripAndBrokenChunks)
{
    ASSERT_NE(Open(), nullptr);
    const int volume = ParamIndex("Master Volume");
    ASSERT_GE(volume, 0);
    mEffect->setParameter(mEffect, volume, 0.3f);
    ASSERT_TRUE(WaitForValue(volume, 0.3f));

    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 16);
    ASSERT_NE(data, nullptr);
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    // Two little-endian sizes, then the component state and the controller state.
    auto size64 = [&](size_t at) {
        uint64_t value = 0;
        for (int byte = 7; byte >= 0; --byte)
            value = (value << 8) | static_cast<unsigned char>(chunk[at + static_cast<size_t>(byte)]);
        return value;
    };
    const uint64_t component = size64(0), controller = size64(8);
    ASSERT_EQ(16 + component + controller, static_cast<uint64_t>(size));
    const std::string signature = "22 serialization::archive";
    EXPECT_EQ(std::string(chunk.data() + 16, signature.size()), signature);
    EXPECT_EQ(std::string(chunk.data() + 16 + component, signature.size()), signature);

    mEffect->setParameter(mEffect, volume, 0.8f);
    ASSERT_TRUE(WaitForValue(volume, 0.8f));
    std::vector<char> copy = chunk;
    EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);
    EXPECT_TRUE(WaitForValue(volume, 0.3f));

    // Broken chunks fail and change nothing; the size bounds the read.
    std::string garbage = "not a state at all";
    EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(garbage.size()), garbage.data()), 0);
    std::vector<char> truncated(chunk.begin(), chunk.begin() + 40);
    EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(truncated.size()), truncated.data()), 0);
    EXPECT_EQ(Dispatch(effSetChunk, 0, 0, copy.data()), 0);
    EXPECT_EQ(Dispatch(effSetChunk, 0, 100, nullptr), 0);
    EXPECT_NEAR(mEffect->getParameter(mEffect, volume), 0.3f, 1e-4f);
}

/// On a display update (here: after a restored chunk), a host whose product string contains
/// "Live" sees parameter 0 move to 1 - x and back to x inside one gesture; others do not.
TEST_F(Vst2HostTest, DisplayUpdateGestureOnlyForLive)
{
    struct Case
    {
        const char* product;
        bool gesture;
    };
    for (const Case& c : {Case{"Ableton Live 11", true}, Case{"live", false}, Case{"", false}})
    {
        gHost.product = c.product;
        ASSERT_NE(Open(), nullptr);
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 0);
        std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
        const float x = mEffect->getParameter(mEffect, 0);
        {
            const std::lock_guard lock(gHost.mutex);
            gHost.calls.clear();
        }
        ASSERT_EQ(Dispatch(effSetChunk, 0, size, chunk.data()), 1);
        std::vector<HostState::Call> calls;
        {
            const std::lock_guard lock(gHost.mutex);
            calls = gHost.calls;
        }
        std::vector<HostState::Call> gesture;
        for (const HostState::Call& call : calls)
            if (call.opcode != kUpdateDisplay && call.index == 0)
                gesture.push_back(call);
        if (c.gesture)
        {
            ASSERT_EQ(gesture.size(), 4u) << c.product;
            EXPECT_EQ(gesture[0].opcode, audioMasterBeginEdit);
            EXPECT_EQ(gesture[1].opcode, audioMasterAutomate);
            EXPECT_NEAR(gesture[1].value, 1.0f - x, 1e-6f);
            EXPECT_EQ(gesture[2].opcode, audioMasterAutomate);
            EXPECT_NEAR(gesture[2].value, x, 1e-6f);
            EXPECT_EQ(gesture[3].opcode, audioMasterEndEdit);
        }
        else
        {
            EXPECT_TRUE(gesture.empty()) << c.product;
        }
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.opcode == kUpdateDisplay; }))
            << c.product;
        Dispatch(effClose);
        mEffect = nullptr;
    }
}

/// The host's side of an editor: a display connection of its own and a mapped top-level window
/// that the effect embeds its editor into.
class HostEditorWindow
{
public:
    HostEditorWindow(int width, int height) : mX(XOpenDisplay(nullptr))
    {
        if (mX == nullptr)
            return;
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); // a window gone is no abort
        mWindow = XCreateSimpleWindow(mX, DefaultRootWindow(mX), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, 0, 0);
        XMapWindow(mX, mWindow);
        XSync(mX, False);
    }
    ~HostEditorWindow()
    {
        if (mX == nullptr)
            return;
        XDestroyWindow(mX, mWindow);
        XCloseDisplay(mX);
    }
    HostEditorWindow(const HostEditorWindow&) = delete;
    HostEditorWindow& operator=(const HostEditorWindow&) = delete;

    bool IsOpen() const noexcept { return mX != nullptr; }
    void* Handle() const noexcept { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(mWindow)); }

    unsigned Children() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XSync(mX, False);
        if (XQueryTree(mX, mWindow, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        return count;
    }

    /// The window's pixels as 0xRRGGBB, with the embedded editor's; empty when unreadable.
    std::vector<uint32_t> Capture(int width, int height) const
    {
        XImage* image = XGetImage(mX, mWindow, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (image == nullptr)
            return pixels;
        pixels.reserve(static_cast<size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffU);
        XDestroyImage(image);
        return pixels;
    }

private:
    Display* mX;
    Window mWindow = 0;
};

/// The editor cases need the virtual display.
class Vst2EditorTest : public Vst2HostTest
{
protected:
    void SetUp() override
    {
        if (!EditorDisplay().IsReady())
            GTEST_SKIP() << "no X display (Xvfb missing): the VST2 editor tests need one";
        // The first start's tutorial questions answered, as after a user's first session: the
        // welcome popup would dim the editor whose colours the cases read.
        std::string error;
        ASSERT_TRUE(Corvane::Tools::Vst3Host::WriteBundlePreferences(
            BundlePath(), {}, Corvane::Tools::Vst3Host::TutorialQuestionsAnswered(), error))
            << error;
        Vst2HostTest::SetUp();
    }

    /// Runs the editor's idle calls until its picture is painted (not one colour) and holds
    /// still; false after 20 s.
    bool IdleUntilPainted(const HostEditorWindow& window, int width, int height, std::vector<uint32_t>& picture)
    {
        std::vector<uint32_t> previous;
        int stable = 0;
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < end;)
        {
            IdleFor(50);
            picture = window.Capture(width, height);
            const bool uniform = picture.empty() || std::all_of(picture.begin(), picture.end(),
                                                                [&](uint32_t p) { return p == picture.front(); });
            stable = !uniform && picture == previous ? stable + 1 : 0;
            previous = picture;
            if (stable >= 3)
                return true;
        }
        return false;
    }
    void IdleFor(int milliseconds)
    {
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
             std::chrono::steady_clock::now() < end;)
        {
            Dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    size_t ThreadCountSettled(size_t limit)
    {
        size_t count = ProcessThreads().size();
        for (int wait = 0; wait < 60 && count > limit; ++wait)
        {
            IdleFor(50);
            count = ProcessThreads().size();
        }
        return count;
    }
};

/// The editor opens in the host's window at the size effEditGetRect gave, shows the GUI (the
/// background colour in the margins, many colours), leaves the window empty on close, and
/// does so 20 times without the thread count growing.
TEST_F(Vst2EditorTest, OpensInTheHostWindowAndClosesInCycles)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(mEffect->flags & effFlagsHasEditor);
    constexpr int kCycles = 20;
    size_t threadsAfterFirst = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        SCOPED_TRACE("cycle " + std::to_string(cycle + 1));
        ERect* rect = nullptr;
        ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        const int width = rect->right - rect->left, height = rect->bottom - rect->top;
        // The default "GUI Size", "80%", of the GUI's size.
        ASSERT_EQ(width, 800);
        ASSERT_EQ(height, 672);
        HostEditorWindow window(width, height);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_EQ(Dispatch(effEditOpen, 0, 0, window.Handle()), 1);
        std::vector<uint32_t> picture;
        ASSERT_TRUE(IdleUntilPainted(window, width, height, picture));
        EXPECT_EQ(window.Children(), 1u);
        if (cycle == 0)
        {
            EXPECT_GE(std::set<uint32_t>(picture.begin(), picture.end()).size(), 64u);
            for (const auto& [x, y] : {std::pair{6, 250}, std::pair{794, 250}, std::pair{400, 490}})
            {
                const uint32_t pixel = picture[static_cast<size_t>(y * width + x)];
                for (const int shift : {16, 8, 0})
                    EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xff), (0x15181D >> shift) & 0xff, 8)
                        << x << "," << y;
            }
        }
        Dispatch(effEditClose);
        IdleFor(50);
        EXPECT_EQ(window.Children(), 0u);
        if (cycle == 0)
            threadsAfterFirst = ProcessThreads().size();
    }
    EXPECT_LE(ThreadCountSettled(threadsAfterFirst), threadsAfterFirst);
    // Idle and close without an open editor change nothing.
    Dispatch(effEditIdle);
    Dispatch(effEditClose);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, nullptr), 0);
}

/// A host with the vendor callbacks sees the editor only when the controller makes a view
/// (the instrument's does); the effect closed with its editor open takes the editor down.
TEST_F(Vst2EditorTest, VendorCallbackHostAndCloseWithEditorOpen)
{
    gHost.vendorCallbacks = true;
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(mEffect->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    HostEditorWindow window(rect->right - rect->left, rect->bottom - rect->top);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, window.Handle()), 1);
    IdleFor(200);
    EXPECT_EQ(window.Children(), 1u);
    Dispatch(effClose);
    mEffect = nullptr;
    for (int wait = 0; wait < 100 && window.Children() != 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(window.Children(), 0u);
}

} // namespace
