/*
 * Runs named checks on a plug-in bundle the way a host would use it, printing measurements to
 * standard output and failures to standard error. RunHostCheck scans the bundle once into a
 * PluginHost and hands that host, with a new Checker, to each selected check function. A check
 * creates its own instances, plays notes or a score through them, and compares peaks, RMS levels
 * and parameter values with limits. Failures add up in the Checker, so a check goes on after a
 * failed expectation and returns early where later lines need what is missing. Several checks run
 * the JUCE dispatch loop themselves, so the caller has to be on the message thread.
 */
#include "tools/vst3host/HostChecks.h"

#include "platform/audiomath/Decibels.h"
#include "tools/render/RenderReport.h"
#include "tools/vst3host/PluginHost.h"
#include "tools/vst3host/PluginRender.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

namespace Corvane::Tools::Vst3Host
{
namespace
{
/// Ceiling of the instrument's output soft clipper (+12 dBFS).
constexpr float kClipCeiling = 3.9811f;
/// Peak a played note must exceed (-60 dBFS).
constexpr float kAudiblePeak = 1e-3f;

/// Counts failures and prints them.
class Checker
{
public:
    explicit Checker(std::string name) : mName(std::move(name)) {}
    // Hands the condition back so that a caller can leave when the rest depends on it, as with a
    // null instance. A failure is counted for good: a later success doesn't clear it.
    bool Expect(bool condition, const std::string& what)
    {
        if (!condition)
        {
            ++mFailures;
            std::cerr << "FAILED [" << mName << "] " << what << "\n";
        }
        return condition;
    }
    bool Passed() const noexcept { return mFailures == 0; }
    const std::string& Name() const noexcept { return mName; }

private:
    std::string mName;
    int mFailures = 0;
};

using Render::AmplitudeToDb;

// Compares what the scan lists with fixed expected values, then creates an instance, because a
// description alone doesn't show that the class can be loaded. The single comparisons don't return
// early, so one run reports every mismatch.
bool CheckScan(PluginHost& host, Checker& check)
{
    // The count is checked first because found[0] is read right after it; an empty list must not
    // get that far.
    const auto& found = host.GetDescriptions();
    if (!check.Expect(found.size() == 1, "one class is listed, found " + std::to_string(found.size())))
        return false;
    const juce::PluginDescription& d = *found[0];
    check.Expect(d.name == "Tessaro3", "name Tessaro3, found " + d.name.toStdString());
    check.Expect(d.pluginFormatName == "VST3", "format VST3");
    check.Expect(d.isInstrument, "an instrument");
    check.Expect(d.category == "Instrument|Synth", "category Instrument|Synth, found " + d.category.toStdString());
    check.Expect(d.manufacturerName == "Corvane", "vendor Corvane, found " + d.manufacturerName.toStdString());
    check.Expect(d.version == "3.3.4.6366", "version 3.3.4.6366, found " + d.version.toStdString());
    check.Expect(d.numInputChannels == 0, "no input channels, found " + std::to_string(d.numInputChannels));
    check.Expect(d.numOutputChannels == 2, "two output channels, found " + std::to_string(d.numOutputChannels));
    std::string error;
    auto instance = host.CreateInstance(48000.0, 512, error);
    if (!check.Expect(instance != nullptr, error))
        return false;
    check.Expect(instance->acceptsMidi(), "takes MIDI in");
    check.Expect(instance->getTotalNumOutputChannels() == 2, "instance has two outputs");
    std::cout << "scan      : " << d.name << " " << d.version << " (" << d.manufacturerName << "), " << d.category
              << ", " << d.numInputChannels << " in / " << d.numOutputChannels << " out, "
              << instance->getParameters().size() << " parameters\n";
    return check.Passed();
}

/// RMS of both channels of `audio` from `from` on, in dBFS.
double RmsDb(const std::vector<float>& left, const std::vector<float>& right, size_t from = 0)
{
    double energy = 0.0;
    for (size_t i = from; i < left.size(); ++i)
        energy += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    // Guards the unsigned subtraction: a start at or past the end gives 0 frames and the result
    // -200 instead of a wrapped, huge count.
    const size_t frames = left.size() > from ? left.size() - from : 0;
    // The energy holds two channels, hence the division by 2 * frames. The floor of 1e-20 keeps
    // the logarithm finite and equals -200 dB, so digital silence and an empty range read the
    // same.
    return frames == 0 ? -200.0 : platform::audiomath::PowerToDb(std::max(energy / (2.0 * frames), 1e-20));
}

/// A note at the very first sample of a fresh instance sounds as one 100 ms later does.
bool CheckFirstNote(PluginHost& host, Checker& check)
{
    constexpr double kLater = 0.1;
    constexpr double kNoteSeconds = 0.5;
    std::vector<float> left[2], right[2];
    // Each run gets a fresh instance, because a note or a reverb tail left over from run 0 would
    // raise the level measured in run 1.
    for (const int run : {0, 1})
    {
        std::string error;
        auto instance = host.CreateInstance(48000.0, 512, error);
        if (!check.Expect(instance != nullptr, error))
            return false;
        const double noteAt = run == 0 ? 0.0 : kLater;
        // The run is lengthened by the note's delay, so both notes sound for about 0.5 s: run 0
        // asks for 0.5 s, run 1 for 0.6 s.
        PlayNote(*instance, 512, noteAt + kNoteSeconds, noteAt, 60, &left[run], &right[run]);
        instance->releaseResources();
    }
    // 0.1 s at 48 kHz is frame 4800. Measuring the later run from there leaves out its silent
    // lead-in, which would otherwise lower its RMS against the first run.
    const size_t laterFrame = static_cast<size_t>(kLater * 48000.0);
    const double atStart = RmsDb(left[0], right[0]);
    const double later = RmsDb(left[1], right[1], laterFrame);
    float firstPeak = 0.0f;
    // 480 frames are 10 ms at 48 kHz. The peak over this short stretch catches a note that starts
    // late, which the RMS over half a second could hide.
    for (size_t i = 0; i < std::min<size_t>(480, left[0].size()); ++i)
        firstPeak = std::max({firstPeak, std::fabs(left[0][i]), std::fabs(right[0][i])});
    std::cout << "first     : a note at 0 s: RMS " << atStart << " dBFS, at " << kLater << " s: " << later << " dBFS\n";
    check.Expect(firstPeak > kAudiblePeak, "a note at the first sample sounds within 10 ms, peak " + std::to_string(firstPeak));
    check.Expect(std::fabs(atStart - later) <= 1.0, "the note at the first sample is as loud as a later one");
    return check.Passed();
}

/// Offline renders of a short score are identical, and a paced real-time render is the same
/// within a small bound.
bool CheckOfflineRender(PluginHost& host, Checker& check)
{
    Render::MidiScore score;
    // An opening chord at the first sample, then notes struck and released over the reverb's tail.
    for (const uint8_t note : {48, 55, 60, 64, 67})
        score.events.push_back({0.0, 0x90, note, 96});
    for (int step = 0; step < 8; ++step)
    {
        // Steps through the keys 60, 65, 70, 75, 63, 68, 73, 61, so no key repeats within the run.
        // Key 60 is also in the opening chord, so step 0 strikes it again while it is still held.
        const auto note = static_cast<uint8_t>(60 + (step * 5) % 17);
        score.events.push_back({0.4 + 0.2 * step, 0x90, note, static_cast<uint8_t>(70 + step * 6)});
        // Each note lasts 0.15 s and the next starts 0.2 s after the last, so step 0 is released
        // at 0.55 s before step 1 begins at 0.6 s. The events are thus added in time order, with
        // the chord's release at 2.0 s last.
        score.events.push_back({0.55 + 0.2 * step, 0x80, note, 0});
    }
    for (const uint8_t note : {48, 55, 60, 64, 67})
        score.events.push_back({2.0, 0x80, note, 0});
    PluginRenderOptions options;
    options.block = 256;
    options.tailCapSeconds = 1.0;
    options.silenceSeconds = 10.0; // every render the same length
    // When no instance can be created, the returned audio is empty, and the length comparison
    // below then stops the check before any sample is indexed.
    const auto render = [&](bool offline) {
        std::string error;
        auto instance = host.CreateInstance(48000.0, options.block, error, offline);
        Render::RenderedAudio audio;
        if (!check.Expect(instance != nullptr, error))
            return audio;
        // The options are captured by reference and shared by all three renders, so the pacing has
        // to be set anew on each call.
        options.paced = !offline;
        audio = RenderScoreThroughPlugin(*instance, score, options);
        instance->releaseResources();
        return audio;
    };
    const Render::RenderedAudio first = render(true);
    const Render::RenderedAudio second = render(true);
    const Render::RenderedAudio paced = render(false);
    // The loop below indexes all three renders by the first one's length, so equal lengths are a
    // precondition for it and not just a result to report.
    if (!check.Expect(!first.left.empty() && first.left.size() == second.left.size() && first.left.size() == paced.left.size(),
                      "three renders of the same length"))
        return false;
    size_t differing = 0;
    std::vector<float> differenceLeft(first.left.size()), differenceRight(first.left.size());
    for (size_t i = 0; i < first.left.size(); ++i)
    {
        // Adds 1 for a frame in which either channel differs; a frame with both channels different
        // still counts once. The comparison is exact, with no tolerance.
        differing += first.left[i] != second.left[i] || first.right[i] != second.right[i];
        differenceLeft[i] = first.left[i] - paced.left[i];
        differenceRight[i] = first.right[i] - paced.right[i];
    }
    const double signal = RmsDb(first.left, first.right);
    const double apart = RmsDb(differenceLeft, differenceRight);
    std::cout << "offline   : " << first.left.size() << " frames, RMS " << signal << " dBFS; " << differing
              << " samples differ between two offline renders; paced real time differs by " << apart << " dBFS\n";
    check.Expect(signal > -60.0, "the score sounds");
    check.Expect(differing == 0, "two offline renders are identical sample for sample");
    // The limit follows the signal's own level: at a signal of -20 dBFS the difference has to stay
    // below -60 dBFS. Identical renders give the -200 floor, which passes.
    check.Expect(apart < signal - 40.0, "a paced real-time render equals the offline one within -40 dB");
    return check.Passed();
}

// Plays a note at three sample rates and six block sizes, after the first-note and offline checks.
// The results of those two calls can be ignored because their failures are already in the shared
// Checker, which the final Passed() reads.
bool CheckPlay(PluginHost& host, Checker& check)
{
    CheckFirstNote(host, check);
    CheckOfflineRender(host, check);
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        std::string error;
        // One instance serves all block sizes of a rate, so it is prepared for 4096, the largest
        // in the list; a block above the prepared maximum would break the host's promise to the
        // plug-in.
        auto instance = host.CreateInstance(rate, 4096, error);
        if (!check.Expect(instance != nullptr, error))
            return false;
        // 0 stands for zero-frame blocks between 64-frame ones.
        for (const int block : {0, 1, 37, 256, 1024, 4096})
        {
            const std::string what = std::to_string(static_cast<int>(rate)) + " Hz, block " + std::to_string(block);
            const PlayResult played = PlayNote(*instance, block, 0.6, 0.25, 60);
            check.Expect(played.finite, what + ": finite samples");
            check.Expect(played.peak > kAudiblePeak, what + ": sound, peak " + std::to_string(played.peak));
            check.Expect(played.peak <= kClipCeiling, what + ": within the clipper's ceiling");
            std::cout << "play      : " << what << ", peak " << AmplitudeToDb(played.peak) << " dBFS\n";
        }
        instance->releaseResources();
    }
    return check.Passed();
}

/// A 48 kHz instance with largest block `block` and its Master Volume; false, with the failure
/// noted, when either is missing.
bool CreateWithVolume(PluginHost& host, Checker& check, int block, std::unique_ptr<juce::AudioPluginInstance>& instance,
                      juce::AudioProcessorParameter*& volume)
{
    std::string error;
    instance = host.CreateInstance(48000.0, block, error);
    if (!check.Expect(instance != nullptr, error))
        return false;
    volume = FindParameter(*instance, "Master Volume");
    return check.Expect(volume != nullptr, "a parameter named Master Volume");
}

// Plays a note at the initial volume, sets the parameter to 0 as a host would, and plays the same
// note again on the same instance. The second peak has to fall below 5 % of the first, a drop of
// about 26 dB.
bool CheckAutomation(PluginHost& host, Checker& check)
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioProcessorParameter* volume = nullptr;
    if (!CreateWithVolume(host, check, 256, instance, volume))
        return false;
    const PlayResult loud = PlayNote(*instance, 256, 0.6, 0.2, 64);
    volume->setValueNotifyingHost(0.0f);
    // The change and the ringing note settle first (no note in this run), then a new note.
    PlayNote(*instance, 256, 0.5, 10.0, 64);
    const PlayResult quiet = PlayNote(*instance, 256, 0.6, 0.05, 64);
    std::cout << "automate  : Master Volume 1 -> 0: peak " << AmplitudeToDb(loud.peak) << " -> " << AmplitudeToDb(quiet.peak) << " dBFS\n";
    check.Expect(loud.peak > kAudiblePeak, "sound before the change");
    check.Expect(quiet.peak < loud.peak * 0.05f, "the automated volume is heard");
    return check.Passed();
}

// Saves the state of one instance with a changed volume, loads it into a second one, and compares
// both the parameter value and the sound of the same note.
bool CheckState(PluginHost& host, Checker& check)
{
    std::unique_ptr<juce::AudioPluginInstance> first;
    juce::AudioProcessorParameter* volume = nullptr;
    if (!CreateWithVolume(host, check, 512, first, volume))
        return false;
    const float changed = 0.25f;
    volume->setValueNotifyingHost(changed);
    // One block carries the change to the processor before the state is taken.
    PlayNote(*first, 512, 0.05, 10.0, 60);
    // The value is read back from the parameter and used for all later comparisons, so they rest
    // on what the instance really holds and not on the number that was requested.
    const float stored = volume->getValue();
    juce::MemoryBlock state;
    first->getStateInformation(state);
    check.Expect(state.getSize() > 0, "a state");
    // The reference note is played after the state was taken, so it can't influence the saved
    // data.
    const PlayResult before = PlayNote(*first, 512, 1.0, 0.1, 60);
    first.reset();

    std::string error;
    auto second = host.CreateInstance(48000.0, 512, error);
    if (!check.Expect(second != nullptr, error))
        return false;
    juce::AudioProcessorParameter* restored = FindParameter(*second, "Master Volume");
    if (!check.Expect(restored != nullptr, "the restored instance has Master Volume"))
        return false;
    // If the new instance already held the stored value, the later comparison would pass without
    // anything having been restored.
    check.Expect(std::fabs(restored->getValue() - stored) > 1e-3f, "a fresh instance starts elsewhere");
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // The instrument applies a host state on its message thread; give it a moment.
    for (int wait = 0; wait < 50 && std::fabs(restored->getValue() - stored) > 1e-4f; ++wait)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        PlayNote(*second, 512, 0.01, 10.0, 60);
    }
    check.Expect(std::fabs(restored->getValue() - stored) <= 1e-4f,
                 "the parameter is restored: " + std::to_string(restored->getValue()) + " for " + std::to_string(stored));
    const PlayResult after = PlayNote(*second, 512, 1.0, 0.1, 60);
    std::cout << "state     : " << state.getSize() << " bytes; Master Volume " << stored << " -> "
              << restored->getValue() << "; RMS " << AmplitudeToDb(std::sqrt(before.energy / (2.0 * before.frames))) << " -> "
              << AmplitudeToDb(std::sqrt(after.energy / (2.0 * after.frames))) << " dB\n";
    check.Expect(after.peak > kAudiblePeak, "the restored instance plays");
    check.Expect(std::fabs(AmplitudeToDb(after.energy) - AmplitudeToDb(before.energy)) < 1.0, "the restored instance sounds the same");
    return check.Passed();
}

// Plays ten instances from four threads at once and then destroys them. They are all created
// beforehand on the calling thread, so a failed creation can return while no thread is running.
bool CheckThreads(PluginHost& host, Checker& check)
{
    constexpr int kInstances = 10;
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int index = 0; index < kInstances; ++index)
    {
        std::string error;
        instances.push_back(host.CreateInstance(48000.0, 256, error));
        if (!check.Expect(instances.back() != nullptr, error))
            return false;
    }
    // Sized before the threads start: each thread writes to its own elements, and since the vector
    // never grows meanwhile, no lock is needed.
    std::vector<PlayResult> results(kInstances);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            // Stepping by the thread count splits the instances without overlap: thread 0 takes 0,
            // 4 and 8, thread 1 takes 1, 5 and 9, thread 2 takes 2 and 6, thread 3 takes 3 and 7.
            // No instance is played by two threads.
            for (int index = thread; index < kInstances; index += kThreads)
                results[static_cast<size_t>(index)] =
                    PlayNote(*instances[static_cast<size_t>(index)], 256, 0.5, 0.1 + 0.01 * index, 48 + index);
        });
    // The message thread keeps serving meanwhile.
    for (auto& thread : threads)
    {
        while (thread.joinable())
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            thread.join();
        }
    }
    // Results are read after every thread has been joined, and failures are noted here because
    // Checker's counter has no lock.
    for (int index = 0; index < kInstances; ++index)
        check.Expect(results[static_cast<size_t>(index)].finite && results[static_cast<size_t>(index)].peak > kAudiblePeak,
                     "instance " + std::to_string(index) + " plays on its thread");
    // Destroyed in mixed order.
    for (const int index : {3, 9, 0, 5, 1, 8, 2, 7, 4, 6})
        instances[static_cast<size_t>(index)].reset();
    std::cout << "threads   : " << kInstances << " instances on " << kThreads << " threads played and were destroyed\n";
    return check.Passed();
}
/// The values a host sees a parameter take through the plug-in's edits.
class EditRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    // Keeps each reported value in order, so the check can test how many edits arrived as well as
    // the last value.
    void parameterValueChanged(int, float newValue) override { mValues.push_back(newValue); }
    void parameterGestureChanged(int, bool) override {}
    std::vector<float> mValues;
};

/// Lets the host's queued parameter values reach the edit controller: JUCE sends them from
/// the message thread in index order, not in the order they were set.
void PumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

// Sends controller values through the plug-in's helper parameters and expects one edit of the
// volume to come back to the host. It depends on a configuration that maps the NRPN used here.
bool CheckEdit(PluginHost& host, Checker& check)
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioProcessorParameter* volume = nullptr;
    if (!CreateWithVolume(host, check, 256, instance, volume))
        return false;
    // As a host that maps controllers to the plug-in's MIDI controller helpers sends them.
    const auto send = [&](int cc, int value) {
        juce::AudioProcessorParameter* helper =
            FindParameter(*instance, "MIDI CC helper " + juce::String(cc) + " [1]");
        if (!check.Expect(helper != nullptr, "a helper parameter for CC " + std::to_string(cc)))
            return false;
        // A helper takes a normalised value, so a controller value of 64 is sent as 64/127, about
        // 0.504.
        helper->setValue(static_cast<float>(value) / 127.0f);
        // Delivering each value before the next one is set keeps the NRPN sequence intact; values
        // queued together would arrive in index order.
        PumpMessages();
        return true;
    };
    volume->setValueNotifyingHost(0.2f);
    PumpMessages();
    EditRecorder recorder;
    // The listener is added after the check's own change to 0.2 has been delivered, so that change
    // isn't counted as an edit by the plug-in.
    volume->addListener(&recorder);
    // No parameter number has been selected yet, so this data entry value has no target and must
    // not move the volume.
    const bool sent = send(6, 100);
    check.Expect(sent && recorder.mValues.empty(), "data entry alone edits nothing");
    // NRPN 3/5, data 64/0: the fixture configuration maps it to Master Volume.
    constexpr std::pair<int, int> kNrpn[] = {{99, 3}, {98, 5}, {6, 64}, {38, 0}};
    for (const auto& [cc, value] : kNrpn)
        if (!send(cc, value))
            break;
    // Reached even when a send fails, since the loop only breaks. The recorder is destroyed before
    // the instance, so it must not stay registered.
    volume->removeListener(&recorder);
    // The two data bytes form a 14-bit value, 64 * 128 + 0 = 8192, which divided by the maximum
    // 16383 gives about 0.50003.
    const float expected = 64.0f * 128.0f / 16383.0f;
    check.Expect(recorder.mValues.size() == 1, "one edit of Master Volume, saw " + std::to_string(recorder.mValues.size()));
    if (!recorder.mValues.empty())
        check.Expect(std::fabs(recorder.mValues.back() - expected) < 1e-4f,
                     "Master Volume edited to " + std::to_string(expected) + ", saw " + std::to_string(recorder.mValues.back()));
    check.Expect(std::fabs(volume->getValue() - expected) < 1e-4f, "the host holds the edited value");
    std::cout << "edit      : NRPN 3/5 = 64/0 through the helpers -> Master Volume " << volume->getValue() << "\n";
    return check.Passed();
}
} // namespace

// The scan comes first, so a bad bundle path is reported before an unknown check name. All
// selected checks run even when an earlier one fails, and one failure makes the result false.
bool RunHostCheck(const std::string& bundlePath, const std::string& check)
{
    PluginHost host;
    std::string error;
    if (!host.Scan(bundlePath, error))
    {
        std::cerr << "FAILED [scan] " << error << "\n";
        return false;
    }
    struct Entry
    {
        const char* name;
        bool (*run)(PluginHost&, Checker&);
        bool inAll; ///< false: runs only when named (a fixture of its own, or a part of another check)
    };
    // The first-note check is left out of "all" because the play check already runs it.
    const Entry entries[] = {{"scan", CheckScan, true},           {"play", CheckPlay, true},
                             {"firstnote", CheckFirstNote, false},
                             {"automation", CheckAutomation, true}, {"state", CheckState, true},
                             {"threads", CheckThreads, true},     {"edit", CheckEdit, false}};
    bool passed = true;
    bool known = false;
    for (const Entry& entry : entries)
    {
        // An entry runs when it is named exactly, or under "all" when its flag allows it. The left
        // side is a std::string, so this compares text and not pointers.
        if (check != entry.name && (check != "all" || !entry.inAll))
            continue;
        known = true;
        Checker checker(entry.name);
        entry.run(host, checker);
        std::cout << (checker.Passed() ? "passed    : " : "FAILED    : ") << entry.name << "\n";
        passed = checker.Passed() && passed;
    }
    if (!known)
    {
        std::cerr << "unknown check: " << check << "\n";
        return false;
    }
    return passed;
}

} // namespace Corvane::Tools::Vst3Host
