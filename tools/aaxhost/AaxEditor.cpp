/*
 * Opens the GUI of the module's first effect in an X11 container window, plays the editor steps on
 * it in order and turns the outcome into an exit code. RunAaxEditor sets up the module, the
 * parameters and the GUI; EditorRunner then opens the editor, runs the steps until one fails and
 * closes it again. Results come back on two paths: pictures captured from the container's window,
 * and the automation events and mouse calls recorded by the controller and the container.
 * StartEditSegment empties those two records, and an edit check judges what has gathered since.
 * The GUI's timer runs only inside Pump, so waits have to go through it.
 */
#include "tools/aaxhost/AaxEditor.h"

#include "tools/aaxhost/AaxHost.h"
#include "tools/aaxhost/ViewContainer.h"
#include "tools/vst3host/BundlePreferences.h"
#include "tools/vst3host/EditorPictures.h"
#include "tools/vst3host/X11Session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <thread>

namespace Corvane::Tools::AaxHost
{
namespace
{
using Clock = std::chrono::steady_clock;
using Vst3Host::EditorStep;
using Vst3Host::ScreenPixels;
using Vst3Host::WindowGeometry;
using Kind = EditorStep::Kind;

/// The container's first size, before the view asks for its own.
constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;
/// How often the harness's GUI timer calls TimerWakeup. Each call runs the hosted editor's run
/// loop once, and the plug-in's toolkit takes one queued message per round: a slower timer
/// leaves a gesture's last messages (its mouse-up) queued behind its repaints for a second.
constexpr int kTimerPeriodMs = 1;

// Keeps references to the instance, the GUI, the options and the X11 session, so all four must
// outlive it. The container exists only between Open and Close; Cycles ends with the editor open
// again so that later steps still find one.
class EditorRunner
{
public:
    // Builds both directions of the name and id lookup once, since steps name parameters while
    // events carry ids. A parameter whose id or name cannot be read is left out of both maps. If
    // two parameters share a name, the later index wins in mIds, while mNames keeps both.
    EditorRunner(HostInstance& instance, aax::AAX_IEffectGUI& gui, const AaxEditorOptions& options,
                 const Vst3Host::X11Session& x11)
        : mInstance(instance), mGui(gui), mOptions(options), mX11(x11)
    {
        int32_t count = 0;
        instance.Parameters().GetNumberOfParameters(&count);
        for (int32_t index = 0; index < count; ++index)
        {
            char id[64] = {};
            char name[256] = {};
            if (instance.Parameters().GetParameterIDFromIndex(index, id, sizeof id) == aax::AAX_SUCCESS &&
                instance.Parameters().GetParameterName(id, name, sizeof name) == aax::AAX_SUCCESS)
            {
                mIds[name] = id;
                mNames[id] = name;
            }
        }
    }

    /// The host's GUI thread for that long: the timer's calls, nothing else.
    void Pump(int milliseconds)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        // The test comes after the body, so even a wait of 0 ms gives the GUI one timer call.
        do
        {
            mGui.TimerWakeup();
            std::this_thread::sleep_for(std::chrono::milliseconds(kTimerPeriodMs));
        } while (Clock::now() < deadline);
    }

    /// Gives the GUI a new container and waits until the plug-in's window is in it and painted.
    bool Open(int& code)
    {
        // The code stays 1 on each way out except the missing window below, even on success; the
        // caller sets the final code once the steps have run.
        code = 1;
        mContainer = std::make_unique<X11ViewContainer>();
        std::string error;
        if (!mContainer->Open(kInitialWidth, kInitialHeight, error))
        {
            std::cerr << "tessaro-aaxhost: " << error << "\n";
            return false;
        }
        // Set before the GUI gets the container, so a query made from within SetViewContainer
        // already sees these modifiers.
        mContainer->modifiers = mOptions.modifiers;
        mGui.SetViewContainer(mContainer.get());
        ++mOpens;
        const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(mOptions.paintTimeout * 1000.0));
        ScreenPixels previous;
        int stable = 0;
        bool hasWindow = false;
        while (Clock::now() < deadline)
        {
            Pump(50);
            hasWindow = false;
            // The first child that answers Geometry fills mPluginWindow; the short circuit keeps
            // later children from overwriting it. The search is repeated each round because the
            // plug-in may create its window late.
            for (const unsigned long child : mX11.Children(mContainer->Window()))
                hasWindow = hasWindow || mX11.Geometry(child, mPluginWindow);
            if (!hasWindow || !mX11.Geometry(mContainer->Window(), mArea))
                continue;
            // mArea takes its origin from the container but its size from the plug-in's window, so
            // captures and step coordinates cover the editor itself and not the rest of the
            // container.
            mArea.width = mPluginWindow.width;
            mArea.height = mPluginWindow.height;
            ScreenPixels picture;
            if (!mX11.Capture(mContainer->Window(), 0, 0, mArea.width, mArea.height, picture, error))
                continue;
            // Counts repeats of the same non-uniform picture. A blank or changed picture sets the
            // count back to 0, so reaching 3 takes four equal captures, for example counts 0, 1,
            // 2, 3, with a 50 ms pump before each.
            stable = !Vst3Host::IsUniform(picture) && picture.argb == previous.argb ? stable + 1 : 0;
            previous = picture;
            if (stable >= 3)
                return CheckSize();
        }
        // Only the first opening can give exit code 5, for no editor at all. In a later cycle the
        // plug-in has already shown a window, so the same symptom is an ordinary failure.
        if (!hasWindow && mOpens == 1)
        {
            std::cerr << "tessaro-aaxhost: the plug-in put no window into the view container within "
                      << mOptions.paintTimeout << " s\n";
            code = 5;
            return false;
        }
        std::cerr << "tessaro-aaxhost: the editor was not painted within " << mOptions.paintTimeout << " s (open "
                  << mOpens << ")\n";
        return false;
    }

    // The order matters: the GUI lets go of the container while it still exists, then gets 50 ms
    // of timer calls to finish its own teardown, and only then is the container destroyed.
    void Close()
    {
        mGui.SetViewContainer(nullptr);
        Pump(50);
        mContainer.reset();
    }

    /// The size the GUI reports is its window's, and the view's size requests reached the container.
    bool CheckSize() const
    {
        aax::AAX_Point size;
        mGui.GetViewSize(&size);
        const std::string reported = Vst3Host::SizeText(static_cast<int>(size.horz), static_cast<int>(size.vert));
        const std::string window = Vst3Host::SizeText(mPluginWindow.width, mPluginWindow.height);
        if (mOpens == 1)
        {
            std::cout << "view size : " << reported << "\nwindow    : " << window << "\n";
            for (const aax::AAX_Point& request : mContainer->sizeRequests)
                std::cout << "resize    : " << request.horz << "x" << request.vert << "\n";
        }
        if (reported != window)
        {
            std::cerr << "FAILED [editor] the GUI reports " << reported << ", its window is " << window << "\n";
            return false;
        }
        // Only the last request counts, so a view may ask for other sizes on the way. With no
        // request at all the check fails, even when the reported size matches the window.
        const std::vector<aax::AAX_Point>& requests = mContainer->sizeRequests;
        if (requests.empty() || Vst3Host::SizeText(static_cast<int>(requests.back().horz),
                                                   static_cast<int>(requests.back().vert)) != window)
        {
            std::cerr << "FAILED [editor] the view's size did not reach the container (SetViewSize) as " << window
                      << "\n";
            return false;
        }
        return true;
    }

    // Passes Pump as the waiting function so that the editor keeps repainting between captures; a
    // plain sleep would freeze the picture.
    bool Settled(ScreenPixels& picture)
    {
        return Vst3Host::SettledPicture(mX11, mContainer->Window(), mArea.width, mArea.height, picture,
                                        [this](int ms) { Pump(ms); });
    }

    // Makes the present values the new starting point and drops the recorded events and mouse
    // calls. Both belong together: old events measured against new starting values would give a
    // false movement.
    void StartEditSegment()
    {
        mBefore.clear();
        for (const auto& [id, name] : mNames)
            mBefore[id] = Value(id);
        mInstance.Controller().automation.events.clear();
        if (mContainer)
            mContainer->mouseCalls.clear();
    }

    double Value(const std::string& id) const
    {
        double value = 0.0;
        mInstance.Parameters().GetParameterNormalizedValue(id.c_str(), &value);
        return value;
    }

    // The name must match exactly. The pointer leads into mIds, which is not changed after
    // construction, so it stays valid as long as the runner.
    const std::string* FindId(const std::string& name) const
    {
        const auto found = mIds.find(name);
        if (found == mIds.end())
        {
            std::cerr << "FAILED [editor] no parameter named \"" << name << "\"\n";
            return nullptr;
        }
        return &found->second;
    }

    /// What the host and the view container saw of each parameter since the segment started.
    struct EditSummary
    {
        int touches = 0, values = 0, releases = 0;
        double last = 0.0;
        int downs = 0, drags = 0, ups = 0;
        bool modifiersKept = true;
        /// Touched and not yet released, or a mouse down without its up.
        bool Open() const noexcept { return touches > releases || downs > ups; }
    };

    // Folds both records into one entry per parameter id. A parameter with only mouse calls gets
    // an entry too, and the last value event wins in `last`. A single call with other modifiers
    // clears modifiersKept for good.
    std::map<std::string, EditSummary> SummariseEdits() const
    {
        std::map<std::string, EditSummary> summaries;
        for (const AutomationEvent& event : mInstance.Controller().automation.events)
        {
            EditSummary& s = summaries[event.id];
            if (event.kind == AutomationEvent::Kind::Touch)
                ++s.touches;
            else if (event.kind == AutomationEvent::Kind::Release)
                ++s.releases;
            else
            {
                ++s.values;
                s.last = event.value;
            }
        }
        if (mContainer)
            for (const X11ViewContainer::MouseCall& call : mContainer->mouseCalls)
            {
                EditSummary& s = summaries[call.id];
                (call.kind == 'd' ? s.downs : call.kind == 'm' ? s.drags : s.ups) += 1;
                s.modifiersKept = s.modifiersKept && call.modifiers == mOptions.modifiers;
            }
        return summaries;
    }

    // Looks at all parameters, not just the one a step names. An edit that has not begun has no
    // entry and so does not count as open.
    bool GestureOpen() const
    {
        const std::map<std::string, EditSummary> summaries = SummariseEdits();
        return std::any_of(summaries.begin(), summaries.end(), [](const auto& entry) { return entry.second.Open(); });
    }

    /// One touch, values and one release of the parameter moved by the step's change, and the
    /// container's mouse calls for it (a down and an up, each with the container's modifiers).
    bool CheckEdit(const EditorStep& step)
    {
        const std::string* id = FindId(step.text);
        if (id == nullptr)
            return false;
        const std::map<std::string, EditSummary> summaries = SummariseEdits();
        if (summaries.empty())
            std::cout << "edits     : none\n";
        for (const auto& [edited, s] : summaries)
        {
            // An event may carry an id that was left out of the name maps; it is then printed
            // under its id with 0 as its starting value.
            const double initial = mBefore.count(edited) != 0 ? mBefore.at(edited) : 0.0;
            const auto name = mNames.find(edited);
            std::cout << "edits     : " << (name != mNames.end() ? name->second : edited) << " (" << edited
                      << "): touch " << s.touches << ", set " << s.values << ", release " << s.releases << ", "
                      << initial << " -> " << (s.values > 0 ? s.last : initial) << "; mouse down " << s.downs
                      << ", drag " << s.drags << ", up " << s.ups << "\n";
        }
        const auto found = summaries.find(*id);
        if (found == summaries.end())
        {
            std::cerr << "FAILED [editor] no edit of " << step.text << "\n";
            return false;
        }
        // The checks from here on do not return early, so one run reports everything wrong with
        // the gesture.
        const EditSummary& s = found->second;
        bool passed = true;
        if (s.touches != 1 || s.releases != 1 || s.values == 0)
        {
            std::cerr << "FAILED [editor] " << step.text << ": expected one gesture (touch, values, release)\n";
            passed = false;
        }
        // Compares the movement, not the final value: from 0.25 to 0.75 is a delta of 0.5, which
        // passes for an expected 0.5 with tolerance 0.01, while ending at 0.73 gives 0.48 and
        // fails.
        const double delta = s.last - mBefore[*id];
        if (std::fabs(delta - step.value) > step.tolerance)
        {
            std::cerr << "FAILED [editor] " << step.text << " moved by " << delta << ", expected " << step.value << "\n";
            passed = false;
        }
        if (s.downs < 1 || s.ups < 1 || (mLastWasDrag && s.drags < 1) || !s.modifiersKept)
        {
            std::cerr << "FAILED [editor] " << step.text << ": expected mouse down, " << (mLastWasDrag ? "drags, " : "")
                      << "up with modifiers " << mOptions.modifiers << " on the view container\n";
            passed = false;
        }
        return passed;
    }

    // Each round closes the editor, compares the thread count and opens it again, which repeats
    // the paint and size checks.
    bool Cycles(int count)
    {
        for (int cycle = 0; cycle < count; ++cycle)
        {
            Close();
            const int threads = Vst3Host::CountThreads();
            // The first close sets the baseline, so threads that the first opening leaves behind
            // for good are accepted and only growth fails. With 7 after the first close, a later 8
            // fails and 6 passes. The baseline also holds for later Cycles steps.
            if (mThreadsAfterFirstClose < 0)
                mThreadsAfterFirstClose = threads;
            else if (threads > mThreadsAfterFirstClose)
            {
                std::cerr << "FAILED [editor] " << threads << " threads after closing the editor (open " << mOpens
                          << "), " << mThreadsAfterFirstClose << " after the first close\n";
                return false;
            }
            int code = 1;
            if (!Open(code))
                return false;
        }
        std::cout << "cycles    : " << count << ", threads after close " << mThreadsAfterFirstClose << "\n";
        return true;
    }

    bool Run(const EditorStep& step)
    {
        std::cout << "step      : " << step.written << "\n";
        ScreenPixels picture;
        std::string error;
        // The flag lasts for one step only. An ExpectEdit directly after a Drag demands drag
        // calls; with a Wait in between it does not.
        const bool wasDrag = mLastWasDrag;
        mLastWasDrag = false;
        switch (step.kind)
        {
        case Kind::Move:
            // Step coordinates count from the editor's top left corner: with mArea at 100, 50, a
            // step to 20, 30 moves the pointer to 120, 80.
            mX11.MovePointer(mArea.x + step.x, mArea.y + step.y);
            Pump(50);
            return true;
        case Kind::Press:
        case Kind::Release:
            mX11.PressButton(step.kind == Kind::Press, step.count);
            Pump(50);
            return true;
        case Kind::Drag:
            Vst3Host::Drag(mX11, mArea, step, [this](int ms) { Pump(ms); });
            mLastWasDrag = true;
            return true;
        case Kind::Click:
            mX11.MovePointer(mArea.x + step.x, mArea.y + step.y);
            Pump(50);
            mX11.PressButton(true, step.count);
            // Gives the editor time to handle the press before the release is sent.
            Pump(50);
            mX11.PressButton(false, step.count);
            Pump(100);
            return true;
        case Kind::Wait:
            // The meaning of count depends on the step: milliseconds here, the number of close and
            // open rounds for Cycles.
            Pump(step.count);
            return true;
        case Kind::ExpectValue:
        {
            const std::string* id = FindId(step.text);
            if (id == nullptr)
                return false;
            const double value = Value(*id);
            std::cout << "value     : " << step.text << " = " << value << "\n";
            if (std::fabs(value - step.value) <= step.tolerance)
                return true;
            std::cerr << "FAILED [editor] " << step.text << " is " << value << ", expected " << step.value << "\n";
            return false;
        }
        case Kind::ExpectEdit:
        {
            mLastWasDrag = wasDrag;
            // The mouse-up may still be queued behind repaints, so an open gesture is pumped on
            // before it is judged; otherwise its release would be missing from the summary.
            Vst3Host::PumpWhile([this] { return GestureOpen(); }, [this](int ms) { Pump(ms); });
            const bool passed = CheckEdit(step);
            mLastWasDrag = false;
            // Done whether the check passed or not, so the next ExpectEdit measures from the
            // values reached here.
            StartEditSegment();
            return passed;
        }
        case Kind::ExpectPixel:
            return Settled(picture) && Vst3Host::CheckPixel(picture, step);
        case Kind::ExpectColours:
            return Settled(picture) && Vst3Host::CheckColours(picture, step.count);
        case Kind::Screenshot:
            // A picture that never settled leaves `error` empty, and the message below then names
            // the file instead.
            if (!Settled(picture) || !Vst3Host::WritePng(step.text, picture, error))
            {
                std::cerr << "FAILED [editor] " << (error.empty() ? "no picture for " + step.text : error) << "\n";
                return false;
            }
            std::cout << "screenshot: " << step.text << ", " << Vst3Host::SizeText(picture.width, picture.height)
                      << ", " << Vst3Host::CountColours(picture) << " colours\n";
            return true;
        case Kind::Cycles:
            return Cycles(step.count);
        default:
            std::cerr << "FAILED [editor] tessaro-aaxhost does not run the step \"" << step.written << "\"\n";
            return false;
        }
    }

private:
    HostInstance& mInstance;
    aax::AAX_IEffectGUI& mGui;
    const AaxEditorOptions& mOptions;
    const Vst3Host::X11Session& mX11;
    std::unique_ptr<X11ViewContainer> mContainer;
    WindowGeometry mArea;
    WindowGeometry mPluginWindow;
    int mOpens = 0;
    // Negative until the first close in a Cycles step has been counted.
    int mThreadsAfterFirstClose = -1;
    bool mLastWasDrag = false;
    std::map<std::string, std::string> mIds;   ///< name to id
    std::map<std::string, std::string> mNames; ///< id to name
    std::map<std::string, double> mBefore;     ///< id to value at the segment's start
};
} // namespace

int RunAaxEditor(const std::string& modulePath, const AaxEditorOptions& options, Vst3Host::X11Session& display)
{
    std::string error;
    // With a bundle, the editor opens with the tutorial player's first-start questions already
    // answered: its welcome popup would otherwise come up over the editor during the steps.
    if (!options.bundle.empty() &&
        !Vst3Host::WriteBundlePreferences(options.bundle, options.preferences,
                                          Vst3Host::TutorialQuestionsAnswered(), error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    // Declared before the instance and the GUI, so on each return path it is destroyed after them
    // and the module's code is still loaded when their destructors run.
    AaxHost host;
    if (!host.Load(modulePath, error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    if (host.Describe() != aax::AAX_SUCCESS || host.GetDescription().effects.empty())
    {
        std::cerr << "tessaro-aaxhost: the module describes no effect\n";
        return 1;
    }
    // Refers into the host's description, which another Describe would replace, so the module must
    // not be described again while this is in use.
    const EffectRecord& effect = host.GetDescription().effects.front();
    auto instance = host.CreateInstance(effect, error);
    auto gui = instance != nullptr ? host.CreateGUI(effect, error) : nullptr;
    if (gui == nullptr)
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    gui->Initialize(&instance->Parameters());
    int code = 0;
    {
        EditorRunner runner(*instance, *gui, options, display);
        if (!runner.Open(code))
        {
            runner.Close();
            gui->Uninitialize();
            return code;
        }
        // Edits made while the editor was opening are dropped here and do not count towards the
        // first ExpectEdit.
        runner.StartEditSegment();
        bool passed = true;
        for (const EditorStep& step : options.steps)
            if (!runner.Run(step))
            {
                passed = false;
                break;
            }
        runner.Close();
        code = passed ? 0 : 1;
    }
    // The runner has closed the view by now. The GUI was initialized with the instance's
    // parameters, so it is uninitialized and destroyed before them.
    gui->Uninitialize();
    gui.reset();
    instance.reset();
    std::cout << (code == 0 ? "editor    : passed\n" : "editor    : failed\n");
    return code;
}

} // namespace Corvane::Tools::AaxHost
