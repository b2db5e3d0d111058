#include "tools/vst3host/EditorSession.h"

#include "tools/vst3host/PluginHost.h"
#include "tools/vst3host/X11Session.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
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

void Pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

int CountThreads()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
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

bool IsUniform(const ScreenPixels& pixels)
{
    return std::all_of(pixels.argb.begin(), pixels.argb.end(), [&](uint32_t p) { return p == pixels.argb.front(); });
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

bool WritePng(const std::string& path, const ScreenPixels& pixels, std::string& error)
{
    juce::Image image(juce::Image::RGB, pixels.width, pixels.height, false);
    {
        const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                bitmap.setPixelColour(x, y, juce::Colour(pixels.argb[static_cast<size_t>(y * pixels.width + x)]));
    }
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path)));
    file.getParentDirectory().createDirectory();
    const juce::File temporary = file.getSiblingFile(file.getFileName() + ".part");
    bool written = false;
    {
        temporary.deleteFile();
        juce::FileOutputStream stream(temporary);
        juce::PNGImageFormat png;
        written = stream.openedOk() && png.writeImageToStream(image, stream) && (stream.flush(), stream.getStatus().wasOk());
    }
    if (!written || !temporary.moveFileTo(file))
    {
        temporary.deleteFile();
        error = "cannot write " + file.getFullPathName().toStdString();
        return false;
    }
    return true;
}

size_t CountColours(const ScreenPixels& pixels)
{
    return std::set<uint32_t>(pixels.argb.begin(), pixels.argb.end()).size();
}

bool Near(uint32_t argb, unsigned rgb)
{
    for (const int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((argb >> shift) & 0xffU) - static_cast<int>((rgb >> shift) & 0xffU)) > 8)
            return false;
    return true;
}

/// Drags with the first button through XTest in small steps, letting the plug-in see each.
void Drag(const X11Session& x11, const WindowGeometry& area, const int points[4])
{
    const int x0 = area.x + points[0], y0 = area.y + points[1], x1 = area.x + points[2], y1 = area.y + points[3];
    x11.MovePointer(x0, y0);
    Pump(150);
    x11.PressButton(true);
    Pump(100);
    const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 2);
    for (int step = 1; step <= steps; ++step)
    {
        x11.MovePointer(x0 + (x1 - x0) * step / steps, y0 + (y1 - y0) * step / steps);
        Pump(10);
    }
    Pump(100);
    x11.PressButton(false);
    Pump(300);
}

/// Prints the edits of one drag per parameter; checks the expected one when asked.
bool ReportEdits(const EditRecorder& recorder, const std::vector<EditRecorder::Event>& events,
                 const std::map<int, float>& before, const EditorOptions& options)
{
    struct Summary
    {
        int begins = 0, values = 0, ends = 0;
        bool ordered = true; ///< values only inside a gesture
        bool open = false;
        float last = 0.0f;
    };
    std::map<int, Summary> summaries;
    for (const EditRecorder::Event& event : events)
    {
        Summary& s = summaries[event.index];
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
    if (summaries.empty())
        std::cout << "edits     : none\n";
    bool expectedSeen = options.expectEdit.empty();
    bool passed = true;
    for (const auto& [index, s] : summaries)
    {
        const auto start = before.find(index);
        const float initial = start != before.end() ? start->second : 0.0f;
        const juce::String name = recorder.Name(index);
        std::cout << "edits     : " << name << ": beginEdit " << s.begins << ", performEdit " << s.values
                  << ", endEdit " << s.ends << ", " << initial << " -> " << (s.values > 0 ? s.last : initial) << "\n";
        if (name.toStdString() != options.expectEdit)
            continue;
        expectedSeen = true;
        const double delta = static_cast<double>(s.last) - initial;
        if (s.begins != 1 || s.ends != 1 || s.values == 0 || !s.ordered || s.open)
        {
            std::cerr << "FAILED [editor] " << name << ": expected one gesture (beginEdit, values, endEdit)\n";
            passed = false;
        }
        // One pixel of rounding either way.
        if (std::fabs(delta - options.expectDelta) > 1.5 / 750.0)
        {
            std::cerr << "FAILED [editor] " << name << " moved by " << delta << ", expected " << options.expectDelta
                      << "\n";
            passed = false;
        }
    }
    if (!expectedSeen)
    {
        std::cerr << "FAILED [editor] no edit of " << options.expectEdit << "\n";
        passed = false;
    }
    return passed;
}

bool CheckPicture(const ScreenPixels& picture, const EditorOptions& options)
{
    bool passed = true;
    const size_t colours = CountColours(picture);
    if (static_cast<int>(std::min<size_t>(colours, 1u << 30)) < options.minColours)
    {
        std::cerr << "FAILED [editor] the screenshot has " << colours << " colours, expected at least "
                  << options.minColours << "\n";
        passed = false;
    }
    for (const PixelExpectation& p : options.pixels)
    {
        if (p.x < 0 || p.y < 0 || p.x >= picture.width || p.y >= picture.height)
        {
            std::cerr << "FAILED [editor] pixel " << p.x << "," << p.y << " is outside the editor\n";
            passed = false;
            continue;
        }
        const uint32_t found = picture.argb[static_cast<size_t>(p.y * picture.width + p.x)];
        if (!Near(found, p.rgb))
        {
            char text[96];
            std::snprintf(text, sizeof text, "pixel %d,%d is %06X, expected %06X", p.x, p.y, found & 0xffffffU, p.rgb);
            std::cerr << "FAILED [editor] " << text << "\n";
            passed = false;
        }
    }
    return passed;
}
} // namespace

int RunEditor(const std::string& bundlePath, const EditorOptions& options, X11Session& display)
{
    PluginHost host;
    std::string error;
    if (!host.Scan(bundlePath, error))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    auto instance = host.CreateInstance(48000.0, 512, error);
    if (instance == nullptr)
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    Pump(100);
    EditRecorder recorder(*instance);
    const int threadsBefore = CountThreads();
    int threadsAfterFirst = -1;
    bool passed = true;
    const int opens = std::max(1, options.cycles);
    for (int open = 0; open < opens; ++open)
    {
        OpenedEditor opened;
        ScreenPixels picture;
        int code = 1;
        if (!OpenEditor(*instance, display, options.paintTimeout, opened, picture, error, code))
        {
            std::cerr << "tessaro-vst3host: " << error << (open > 0 ? " (open " + std::to_string(open + 1) + ")" : "")
                      << "\n";
            CloseEditor(opened);
            return code;
        }
        const std::string editorSize = SizeText(opened.area.width, opened.area.height);
        const std::string pluginSize = SizeText(opened.pluginWindow.width, opened.pluginWindow.height);
        if (open == 0)
            std::cout << "editor    : " << editorSize << " at " << opened.area.x << "," << opened.area.y
                      << "; the plug-in's window " << pluginSize << "\n";
        if (editorSize != pluginSize)
        {
            std::cerr << "FAILED [editor] the editor is " << editorSize << ", the plug-in's window " << pluginSize
                      << (open > 0 ? " (open " + std::to_string(open + 1) + ")" : "") << "\n";
            passed = false;
        }
        if (open == 0)
        {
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
            passed = CheckPicture(picture, options) && passed;
            if (options.drag)
            {
                std::map<int, float> before;
                for (juce::AudioProcessorParameter* parameter : instance->getParameters())
                    before[parameter->getParameterIndex()] = parameter->getValue();
                recorder.Take();
                Drag(display, opened.area, options.dragPoints);
                std::cout << "drag      : " << options.dragPoints[0] << "," << options.dragPoints[1] << " -> "
                          << options.dragPoints[2] << "," << options.dragPoints[3] << "\n";
                passed = ReportEdits(recorder, recorder.Take(), before, options) && passed;
            }
        }
        CloseEditor(opened);
        if (open == 0)
            threadsAfterFirst = CountThreads();
    }
    // Threads the editor started may take a moment to end.
    int threadsAfter = CountThreads();
    for (int wait = 0; wait < 60 && threadsAfter > threadsBefore; ++wait)
    {
        Pump(50);
        threadsAfter = CountThreads();
    }
    std::cout << "cycles    : " << opens << " open/close, threads " << threadsBefore << " before the first open, "
              << threadsAfterFirst << " after the first close, " << threadsAfter << " after the last close\n";
    if (options.cycles > 0 && threadsAfter > threadsBefore)
    {
        std::cerr << "FAILED [editor] " << threadsAfter - threadsBefore << " more threads after the cycles\n";
        passed = false;
    }
    instance->releaseResources();
    std::cout << (passed ? "passed    : editor\n" : "FAILED    : editor\n");
    return passed ? 0 : 1;
}

} // namespace Corvane::Tools::Vst3Host
