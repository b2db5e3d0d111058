#include "tools/vst3host/EditorSession.h"

#include "tools/vst3host/EditorPictures.h"

#include "tools/vst3host/PluginHost.h"
#include "tools/vst3host/X11Session.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace Corvane::Tools::Vst3Host
{
namespace
{
using Clock = std::chrono::steady_clock;
/// The block size the editor mode prepares the plug-in with.
constexpr int kBlockSize = 512;
/// The largest peak a "listen" step counts as silence (about -80 dBFS).
constexpr float kSilence = 1.0e-4f;

void Pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/// Threads of this process whose name (as the system lists it) is `name`.
int CountThreadsNamed(const std::string& name)
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error))
    {
        std::ifstream comm(it->path() / "comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name)
            ++count;
    }
    return count;
}

/// Every gesture and value the plug-in reports for the instance's parameters, in order.
class EditRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit EditRecorder(juce::AudioPluginInstance& instance) : mParameters(instance.getParameters())
    {
        for (juce::AudioProcessorParameter* parameter : mParameters)
            parameter->addListener(this);
    }
    ~EditRecorder() override
    {
        for (juce::AudioProcessorParameter* parameter : mParameters)
            parameter->removeListener(this);
    }
    EditRecorder(const EditRecorder&) = delete;
    EditRecorder& operator=(const EditRecorder&) = delete;

    struct Event
    {
        int index;
        char kind; ///< 'b' begin, 'v' value, 'e' end
        float value;
    };

    std::vector<Event> Take()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mEvents, {});
    }

    /// The events so far, kept for the next Take.
    std::vector<Event> Peek()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mEvents;
    }

    juce::String Name(int index) const
    {
        return index >= 0 && index < mParameters.size() ? mParameters[index]->getName(256) : juce::String(index);
    }

private:
    void parameterValueChanged(int index, float value) override { Add({index, 'v', value}); }
    void parameterGestureChanged(int index, bool starting) override { Add({index, starting ? 'b' : 'e', 0.0f}); }
    void Add(Event event)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mEvents.size() < 100000)
            mEvents.push_back(event);
    }

    juce::Array<juce::AudioProcessorParameter*> mParameters;
    std::mutex mMutex;
    std::vector<Event> mEvents;
};

/// One opened editor on the desktop.
struct OpenedEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    unsigned long window = 0; ///< the host window holding the editor
    WindowGeometry area;      ///< the editor on the root window
    WindowGeometry pluginWindow;
    bool hasPluginWindow = false;
};

/// The plug-in's own window: a grandchild of the editor's window (JUCE embeds it in a host
/// window of its own).
bool FindPluginWindow(const X11Session& x11, unsigned long window, WindowGeometry& out)
{
    for (const unsigned long child : x11.Children(window))
        for (const unsigned long grandchild : x11.Children(child))
            if (x11.Geometry(grandchild, out))
                return true;
    return false;
}

/// Opens the editor and waits until the plug-in's window is in it and its picture holds still.
bool OpenEditor(juce::AudioPluginInstance& instance, const X11Session& x11, double paintTimeout, OpenedEditor& out,
                ScreenPixels& picture, std::string& error, int& code)
{
    out.editor.reset(instance.createEditorIfNeeded());
    if (out.editor == nullptr)
    {
        error = "the plug-in gave no editor (its controller's createView answered no view)";
        code = kExitNoEditor;
        return false;
    }
    code = 1;
    // The host's window carries a title of its own, which a "window" step can find it by.
    out.editor->setName(kEditorWindowTitle);
    out.editor->setTopLeftPosition(0, 0);
    out.editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    out.editor->setVisible(true);
    juce::ComponentPeer* peer = out.editor->getPeer();
    if (peer == nullptr)
    {
        error = "the editor's window could not be made";
        return false;
    }
    out.window = reinterpret_cast<unsigned long>(peer->getNativeHandle());
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(paintTimeout * 1000.0));
    ScreenPixels previous;
    int stable = 0;
    while (Clock::now() < deadline)
    {
        Pump(50);
        out.hasPluginWindow = FindPluginWindow(x11, out.window, out.pluginWindow);
        if (!out.hasPluginWindow || !x11.Geometry(out.window, out.area))
            continue;
        out.area.width = out.editor->getWidth();
        out.area.height = out.editor->getHeight();
        std::string captureError;
        if (!x11.Capture(out.window, 0, 0, out.area.width, out.area.height, picture, captureError))
            continue;
        // The host paints the editor black until the plug-in's window shows; painted means
        // not one colour and the same picture three times in a row.
        stable = !IsUniform(picture) && picture.argb == previous.argb ? stable + 1 : 0;
        previous = picture;
        if (stable >= 3)
            return true;
    }
    error = out.hasPluginWindow ? "the editor was not painted within " + std::to_string(paintTimeout) + " s"
                                : "the plug-in put no window into the editor within " + std::to_string(paintTimeout) + " s";
    return false;
}

void CloseEditor(OpenedEditor& opened)
{
    opened.editor.reset();
    Pump(50);
}

/// The gestures and values of each parameter in a run of recorded events.
struct EditSummary
{
    int begins = 0, values = 0, ends = 0;
    bool ordered = true; ///< values only inside a gesture
    bool open = false;
    float last = 0.0f;
};

std::map<int, EditSummary> SummariseEdits(const std::vector<EditRecorder::Event>& events)
{
    std::map<int, EditSummary> summaries;
    for (const EditRecorder::Event& event : events)
    {
        EditSummary& s = summaries[event.index];
        if (event.kind == 'b')
        {
            ++s.begins;
            s.ordered = s.ordered && !s.open;
            s.open = true;
        }
        else if (event.kind == 'e')
        {
            ++s.ends;
            s.ordered = s.ordered && s.open;
            s.open = false;
        }
        else
        {
            ++s.values;
            s.ordered = s.ordered && s.open;
            s.last = event.value;
        }
    }
    return summaries;
}

/// Whether a parameter's gesture has begun and not yet ended.
bool GestureOpen(const std::vector<EditRecorder::Event>& events)
{
    const std::map<int, EditSummary> summaries = SummariseEdits(events);
    return std::any_of(summaries.begin(), summaries.end(), [](const auto& entry) { return entry.second.open; });
}

/// Prints the edits since the last check per parameter; checks that `name` was edited in one
/// gesture and moved by `delta`.
bool CheckEdit(const EditRecorder& recorder, const std::vector<EditRecorder::Event>& events,
               const std::map<int, float>& before, const EditorStep& step)
{
    const std::map<int, EditSummary> summaries = SummariseEdits(events);
    if (summaries.empty())
        std::cout << "edits     : none\n";
    bool expectedSeen = false;
    bool passed = true;
    for (const auto& [index, s] : summaries)
    {
        const auto start = before.find(index);
        const float initial = start != before.end() ? start->second : 0.0f;
        const juce::String name = recorder.Name(index);
        std::cout << "edits     : " << name << ": beginEdit " << s.begins << ", performEdit " << s.values
                  << ", endEdit " << s.ends << ", " << initial << " -> " << (s.values > 0 ? s.last : initial) << "\n";
        if (name.toStdString() != step.text)
            continue;
        expectedSeen = true;
        const double delta = static_cast<double>(s.last) - initial;
        if (s.begins != 1 || s.ends != 1 || s.values == 0 || !s.ordered || s.open)
        {
            std::cerr << "FAILED [editor] " << name << ": expected one gesture (beginEdit, values, endEdit)\n";
            passed = false;
        }
        if (std::fabs(delta - step.value) > step.tolerance)
        {
            std::cerr << "FAILED [editor] " << name << " moved by " << delta << ", expected " << step.value << "\n";
            passed = false;
        }
    }
    if (!expectedSeen)
    {
        std::cerr << "FAILED [editor] no edit of " << step.text << "\n";
        passed = false;
    }
    return passed;
}

/// UTF-8 text to code points (a broken sequence ends the text).
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    for (size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || at + static_cast<size_t>(length) > text.size())
            break;
        uint32_t point = length == 1 ? lead : lead & (0x3fU >> (length - 1));
        for (int next = 1; next < length; ++next)
            point = (point << 6) | (static_cast<unsigned char>(text[at + static_cast<size_t>(next)]) & 0x3fU);
        points.push_back(point);
        at += static_cast<size_t>(length);
    }
    return points;
}

/// The X keysym of a character (Latin-1 keysyms are the code points; others carry a flag).
unsigned long KeysymOfCharacter(uint32_t point)
{
    return point < 0x100 ? point : 0x01000000UL | point;
}

/// Runs the steps on an opened editor; the editor may be closed and reopened by a cycles step.
class StepRunner
{
public:
    StepRunner(juce::AudioPluginInstance& instance, X11Session& x11, EditRecorder& recorder,
               const EditorOptions& options, OpenedEditor& opened)
        : mInstance(instance), mX11(x11), mRecorder(recorder), mOptions(options), mOpened(opened)
    {
        StartEditSegment();
    }

    /// Runs one step; false when it failed. A failed reopen ends the run (see ExitCode).
    bool Run(const EditorStep& step);
    /// Non-zero when the run cannot go on: the exit code to end with.
    int ExitCode() const noexcept { return mExitCode; }
    bool CyclesRan() const noexcept { return mCycles > 0; }
    int Opens() const noexcept { return 1 + mCycles; }
    int ThreadsAfterFirstClose() const noexcept { return mThreadsAfterFirstClose; }
    /// Checks an opened editor's size against the plug-in's window.
    bool CheckSize(int open) const;

private:
    using Kind = EditorStep::Kind;

    void StartEditSegment()
    {
        mBefore.clear();
        for (juce::AudioProcessorParameter* parameter : mInstance.getParameters())
            mBefore[parameter->getParameterIndex()] = parameter->getValue();
        mRecorder.Take();
    }
    /// The window the pointer and picture steps act in and its area on the screen: the editor's,
    /// or the one the last "window" step found; false (printed) when that one is gone.
    bool Target(unsigned long& window, WindowGeometry& area) const
    {
        if (mWindow == 0)
        {
            window = mOpened.window;
            area = mOpened.area;
            return true;
        }
        window = mWindow;
        if (mX11.Geometry(mWindow, area))
            return true;
        std::cerr << "FAILED [editor] the window \"" << mWindowTitle << "\" is gone\n";
        return false;
    }
    /// The target's picture once two captures in a row agree (at most about a second).
    bool Settled(ScreenPixels& picture)
    {
        unsigned long window = 0;
        WindowGeometry area;
        return Target(window, area) && SettledPicture(mX11, window, area.width, area.height, picture, Pump);
    }
    bool MoveTo(int x, int y)
    {
        unsigned long window = 0;
        WindowGeometry area;
        if (!Target(window, area))
            return false;
        mX11.MovePointer(area.x + x, area.y + y);
        Pump(50);
        return true;
    }
    void Button(bool down, int button)
    {
        mX11.PressButton(down, button);
        Pump(50);
    }
    /// Presses and releases the key of `keysym` with the modifier keys held; false when no key
    /// of the server's map has it.
    bool Key(unsigned long keysym, const std::vector<int>& modifiers)
    {
        bool shift = false;
        const int code = mX11.KeyCodeOf(keysym, shift);
        bool unusedShift = false;
        const int shiftCode = shift ? mX11.KeyCodeOf(X11Session::KeysymOfName("Shift_L"), unusedShift) : 0;
        if (code == 0 || (shift && shiftCode == 0))
            return false;
        std::vector<int> held = modifiers;
        if (shiftCode != 0)
            held.push_back(shiftCode);
        for (const int modifier : held)
            mX11.PressKey(modifier, true);
        mX11.PressKey(code, true);
        Pump(20);
        mX11.PressKey(code, false);
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
            mX11.PressKey(*modifier, false);
        Pump(30);
        return true;
    }
    bool KeyStep(const std::string& chord);
    bool TypeStep(const std::string& text);
    juce::AudioProcessorParameter* FindParameter(const std::string& name) const
    {
        for (juce::AudioProcessorParameter* parameter : mInstance.getParameters())
            if (parameter->getName(256).toStdString() == name)
                return parameter;
        std::cerr << "FAILED [editor] the plug-in has no parameter \"" << name << "\"\n";
        return nullptr;
    }
    bool Cycles(int count);
    bool WindowStep(const EditorStep& step);

    juce::AudioPluginInstance& mInstance;
    X11Session& mX11;
    EditRecorder& mRecorder;
    const EditorOptions& mOptions;
    OpenedEditor& mOpened;
    std::map<int, float> mBefore; ///< values at the start of the edit segment
    int mCycles = 0;
    int mThreadsAfterFirstClose = -1;
    int mExitCode = 0;
    unsigned long mWindow = 0; ///< the window a "window" step found, 0 for the editor
    std::string mWindowTitle;
};

bool StepRunner::CheckSize(int open) const
{
    const std::string editorSize = SizeText(mOpened.area.width, mOpened.area.height);
    const std::string pluginSize = SizeText(mOpened.pluginWindow.width, mOpened.pluginWindow.height);
    if (editorSize == pluginSize)
        return true;
    std::cerr << "FAILED [editor] the editor is " << editorSize << ", the plug-in's window " << pluginSize
              << (open > 1 ? " (open " + std::to_string(open) + ")" : "") << "\n";
    return false;
}

bool StepRunner::KeyStep(const std::string& chord)
{
    static const std::map<std::string, const char*> modifierKeys = {
        {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"}};
    std::vector<int> modifiers;
    std::string rest = chord;
    for (size_t plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size(); plus = rest.find('+'))
    {
        const auto modifier = modifierKeys.find(rest.substr(0, plus));
        bool shift = false;
        const int code = modifier != modifierKeys.end()
                             ? mX11.KeyCodeOf(X11Session::KeysymOfName(modifier->second), shift)
                             : 0;
        if (code == 0)
        {
            std::cerr << "FAILED [editor] unknown modifier in \"" << chord << "\" (ctrl, shift, alt)\n";
            return false;
        }
        modifiers.push_back(code);
        rest = rest.substr(plus + 1);
    }
    unsigned long keysym = X11Session::KeysymOfName(rest);
    if (keysym == 0 && CodePoints(rest).size() == 1)
        keysym = KeysymOfCharacter(CodePoints(rest).front());
    if (keysym == 0 || !Key(keysym, modifiers))
    {
        std::cerr << "FAILED [editor] no key \"" << rest << "\" on the display's keyboard\n";
        return false;
    }
    return true;
}

bool StepRunner::TypeStep(const std::string& text)
{
    for (const uint32_t point : CodePoints(text))
        if (!Key(KeysymOfCharacter(point), {}))
        {
            std::cerr << "FAILED [editor] no key types U+" << std::hex << point << std::dec << "\n";
            return false;
        }
    return true;
}

bool StepRunner::Cycles(int count)
{
    bool passed = true;
    for (int cycle = 0; cycle < count; ++cycle)
    {
        CloseEditor(mOpened);
        if (mThreadsAfterFirstClose < 0)
            mThreadsAfterFirstClose = CountThreads();
        ++mCycles;
        ScreenPixels picture;
        std::string error;
        int code = 1;
        if (!OpenEditor(mInstance, mX11, mOptions.paintTimeout, mOpened, picture, error, code))
        {
            std::cerr << "tessaro-vst3host: " << error << " (open " << Opens() << ")\n";
            mExitCode = code;
            return false;
        }
        passed = CheckSize(Opens()) && passed;
    }
    return passed;
}

bool StepRunner::WindowStep(const EditorStep& step)
{
    // A window the editor opens may be placed after it is shown: the bounds are waited for too.
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(mOptions.paintTimeout * 1000.0));
    unsigned long window = 0;
    WindowGeometry area;
    bool placed = false;
    for (;;)
    {
        window = mX11.FindTopLevel(step.text);
        placed = window != 0 && mX11.Geometry(window, area) &&
                 (!step.bounds || (area.x == step.x && area.y == step.y && area.width == step.x1 &&
                                   area.height == step.y1));
        if (placed || Clock::now() >= deadline)
            break;
        Pump(50);
    }
    if (window == 0)
    {
        std::cerr << "FAILED [editor] no window \"" << step.text << "\" within " << mOptions.paintTimeout << " s\n";
        return false;
    }
    mWindow = window;
    mWindowTitle = step.text;
    std::cout << "window    : \"" << step.text << "\", " << SizeText(area.width, area.height) << " at " << area.x << ","
              << area.y << "\n";
    if (placed)
        return true;
    std::cerr << "FAILED [editor] the window \"" << step.text << "\" is " << SizeText(area.width, area.height) << " at "
              << area.x << "," << area.y << ", expected " << SizeText(step.x1, step.y1) << " at " << step.x << ","
              << step.y << "\n";
    return false;
}

bool StepRunner::Run(const EditorStep& step)
{
    std::cout << "step      : " << step.written << "\n";
    ScreenPixels picture;
    std::string error;
    switch (step.kind)
    {
    case Kind::Move:
        return MoveTo(step.x, step.y);
    case Kind::Press:
        Button(true, step.count);
        return true;
    case Kind::Release:
        Button(false, step.count);
        return true;
    case Kind::Drag:
    {
        unsigned long window = 0;
        WindowGeometry area;
        if (!Target(window, area))
            return false;
        Drag(mX11, area, step, Pump);
        return true;
    }
    case Kind::Click:
        if (!MoveTo(step.x, step.y))
            return false;
        Button(true, step.count);
        Button(false, step.count);
        Pump(100);
        return true;
    case Kind::AltClick:
    {
        bool shift = false;
        const int alt = mX11.KeyCodeOf(X11Session::KeysymOfName("Alt_L"), shift);
        if (alt == 0 || !MoveTo(step.x, step.y))
            return false;
        mX11.PressKey(alt, true);
        Pump(30);
        Button(true, 1);
        Button(false, 1);
        mX11.PressKey(alt, false);
        Pump(100);
        return true;
    }
    case Kind::Wheel:
        if (!MoveTo(step.x, step.y))
            return false;
        // X reports the wheel as buttons 4 (up) and 5 (down).
        for (int notch = 0; notch < std::abs(step.count); ++notch)
        {
            mX11.PressButton(true, step.count > 0 ? 4 : 5);
            mX11.PressButton(false, step.count > 0 ? 4 : 5);
            Pump(30);
        }
        Pump(100);
        return true;
    case Kind::Type:
        return TypeStep(step.text);
    case Kind::Key:
        return KeyStep(step.text);
    case Kind::Wait:
        Pump(step.count);
        return true;
    case Kind::ExpectValue:
    {
        juce::AudioProcessorParameter* parameter = FindParameter(step.text);
        if (parameter == nullptr)
            return false;
        const double value = parameter->getValue();
        std::cout << "value     : " << step.text << " = " << value << "\n";
        if (std::fabs(value - step.value) <= step.tolerance)
            return true;
        std::cerr << "FAILED [editor] " << step.text << " is " << value << ", expected " << step.value << "\n";
        return false;
    }
    case Kind::ExpectEdit:
    {
        PumpWhile([this] { return GestureOpen(mRecorder.Peek()); }, Pump);
        const bool passed = CheckEdit(mRecorder, mRecorder.Take(), mBefore, step);
        StartEditSegment();
        return passed;
    }
    case Kind::ExpectPixel:
    {
        // On a loaded machine the colour may still be on its way (a rebuild, a repaint, a check the
        // plug-in runs on a worker, slower still in a sanitized build): the step gives it up to
        // 10 s before it fails, checking the last settled picture.
        bool settled = false;
        PumpWhile([&] { return (settled = Settled(picture)) && !PixelIs(picture, step); }, Pump, 10000);
        return settled && CheckPixel(picture, step);
    }
    case Kind::ExpectColours:
        return Settled(picture) && CheckColours(picture, step.count);
    case Kind::Screenshot:
        if (!Settled(picture) || !WritePng(step.text, picture, error))
        {
            std::cerr << "FAILED [editor] " << (error.empty() ? "no picture for " + step.text : error) << "\n";
            return false;
        }
        std::cout << "screenshot: " << step.text << ", " << SizeText(picture.width, picture.height) << ", "
                  << CountColours(picture) << " colours\n";
        return true;
    case Kind::Cycles:
        return Cycles(step.count);
    case Kind::Rate:
        // As a host does when its audio device changes rate: stop, then prepare again.
        mInstance.releaseResources();
        mInstance.setRateAndBufferSizeDetails(step.count, kBlockSize);
        mInstance.prepareToPlay(step.count, kBlockSize);
        Pump(200);
        return true;
    case Kind::Play:
    {
        // The blocks run here, between the editor's events, as a host's audio thread would.
        const PlayResult played = PlayNote(mInstance, kBlockSize, 0.6, 0.05, step.count);
        std::cout << "play      : note " << step.count << ", peak " << played.peak << "\n";
        Pump(200);
        return played.finite;
    }
    case Kind::Controller:
    {
        const juce::MidiMessage move = juce::MidiMessage::controllerEvent(1, step.count, static_cast<int>(step.value));
        const PlayResult played = PlayMidi(mInstance, kBlockSize, 0.1, 0.0, &move);
        std::cout << "cc        : " << step.count << " = " << step.value << "\n";
        Pump(200);
        return played.finite;
    }
    case Kind::Listen:
    {
        const PlayResult heard = PlayNote(mInstance, kBlockSize, step.count / 1000.0, 0.0, -1);
        std::cout << "listen    : " << step.count << " ms, peak " << heard.peak << "\n";
        Pump(50);
        if (heard.finite && heard.peak > kSilence)
            return true;
        std::cerr << "FAILED [editor] the plug-in's output stayed silent for " << step.count << " ms\n";
        return false;
    }
    case Kind::Window:
        return WindowStep(step);
    case Kind::Editor:
        mWindow = 0;
        mWindowTitle.clear();
        return true;
    }
    return false;
}
} // namespace

int RunEditor(const std::string& bundlePath, const EditorOptions& options, X11Session& display)
{
    PluginHost host;
    std::string error;
    if (!WriteBundlePreferences(bundlePath, options.preferences, options.guiPreferences, error))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    for (const auto& [name, value] : options.preferences)
        std::cout << "preference: " << name << " = " << value << "\n";
    for (const auto& [name, value] : options.guiPreferences)
        if (value)
            std::cout << "editor preference: " << name << " = " << *value << "\n";
        else
            std::cout << "editor preference: " << name << " removed\n";
    if (!host.Scan(bundlePath, error))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    auto instance = host.CreateInstance(48000.0, kBlockSize, error);
    if (instance == nullptr)
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    Pump(100);
    EditRecorder recorder(*instance);
    const int threadsBefore = CountThreads();
    // JUCE's timer thread serves the editor's widgets and, once started, stays for the life of
    // the process: the first editor may start it; nothing else may stay.
    const int juceTimersBefore = CountThreadsNamed("JUCE Timer");
    OpenedEditor opened;
    ScreenPixels picture;
    int code = 1;
    if (!OpenEditor(*instance, display, options.paintTimeout, opened, picture, error, code))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        CloseEditor(opened);
        return code;
    }
    std::cout << "editor    : " << SizeText(opened.area.width, opened.area.height) << " at " << opened.area.x << ","
              << opened.area.y << "; the plug-in's window "
              << SizeText(opened.pluginWindow.width, opened.pluginWindow.height) << "\n";
    if (!options.png.empty())
    {
        if (!WritePng(options.png, picture, error))
        {
            std::cerr << "tessaro-vst3host: " << error << "\n";
            return 1;
        }
        std::cout << "screenshot: " << options.png << ", " << SizeText(picture.width, picture.height) << ", "
                  << CountColours(picture) << " colours\n";
    }
    StepRunner runner(*instance, display, recorder, options, opened);
    bool passed = runner.CheckSize(1);
    for (const EditorStep& step : options.steps)
    {
        passed = runner.Run(step) && passed;
        if (runner.ExitCode() != 0)
        {
            CloseEditor(opened);
            return runner.ExitCode();
        }
    }
    CloseEditor(opened);
    if (runner.CyclesRan())
    {
        // Threads the editor started may take a moment to end.
        const auto lasting = [&] { return CountThreads() - (CountThreadsNamed("JUCE Timer") - juceTimersBefore); };
        int threadsAfter = lasting();
        for (int wait = 0; wait < 60 && threadsAfter > threadsBefore; ++wait)
        {
            Pump(50);
            threadsAfter = lasting();
        }
        std::cout << "cycles    : " << runner.Opens() << " open/close, threads " << threadsBefore
                  << " before the first open, " << runner.ThreadsAfterFirstClose() << " after the first close, "
                  << threadsAfter << " after the last close\n";
        if (threadsAfter > threadsBefore)
        {
            std::cerr << "FAILED [editor] " << threadsAfter - threadsBefore << " more threads after the cycles\n";
            passed = false;
        }
    }
    instance->releaseResources();
    std::cout << (passed ? "passed    : editor\n" : "FAILED    : editor\n");
    return passed ? 0 : 1;
}

} // namespace Corvane::Tools::Vst3Host
