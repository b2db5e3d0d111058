#pragma once

// The plug-in side of tessaro-vst3host: a VST3 bundle found by path through JUCE's plug-in
// hosting, instances made from its description, and the blocks a host plays through them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::Tools::Vst3Host
{

/// The VST3 format of JUCE's hosting and what it found in one bundle.
class PluginHost
{
public:
    /// Scans `bundlePath` (a ".vst3" folder); false with the reason in `error`.
    bool Scan(const std::string& bundlePath, std::string& error);
    /// Every class the scan found.
    const juce::OwnedArray<juce::PluginDescription>& GetDescriptions() const noexcept { return mDescriptions; }
    /// The first instrument the scan found; null when none.
    const juce::PluginDescription* FindInstrument() const;

    /// An instance of the scanned instrument at a sample rate and largest block, prepared to
    /// play (stereo output, no input); `offline` prepares it for offline processing, as hosts
    /// bounce. Null with the reason in `error`. Call on the message thread.
    std::unique_ptr<juce::AudioPluginInstance> CreateInstance(double sampleRate, int maxBlock, std::string& error,
                                                              bool offline = false);

private:
    juce::VST3PluginFormat mFormat;
    juce::OwnedArray<juce::PluginDescription> mDescriptions;
};

/// A parameter of an instance by its name; null when there is none.
juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance, const juce::String& name);

/// What playing blocks through an instance gave.
struct PlayResult
{
    float peak = 0.0f;       ///< largest absolute sample
    double energy = 0.0;     ///< sum of squared samples over both channels
    bool finite = true;      ///< no NaN or infinity came out
    size_t frames = 0;       ///< frames played
};

/// Plays `seconds` in blocks of `block` frames (0: zero-frame blocks between 64-frame ones),
/// with a note-on of `note` after `noteAt` seconds (none for a negative note). `out`, when
/// given, receives the stereo samples.
PlayResult PlayNote(juce::AudioPluginInstance& instance, int block, double seconds, double noteAt, int note,
                    std::vector<float>* outLeft = nullptr, std::vector<float>* outRight = nullptr);
/// As PlayNote, with `message` (none when null) in place of the note-on.
PlayResult PlayMidi(juce::AudioPluginInstance& instance, int block, double seconds, double at,
                    const juce::MidiMessage* message, std::vector<float>* outLeft = nullptr,
                    std::vector<float>* outRight = nullptr);

} // namespace Corvane::Tools::Vst3Host
