/*
 * Loads a VST3 bundle through JUCE and plays MIDI through its instances block by block, measuring
 * the output. Scan fills the description list that FindInstrument and CreateInstance read, so it
 * has to succeed before an instance can be created. CreateInstance returns an instance already
 * prepared for a rate and a largest block, and PlayNote and PlayMidi rely on both. The play
 * functions keep no state of their own, but the instance does: notes and tails from one call go on
 * into the next.
 */
#include "tools/vst3host/PluginHost.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Corvane::Tools::Vst3Host
{

bool PluginHost::Scan(const std::string& bundlePath, std::string& error)
{
    // Clearing first means a failed scan leaves no old descriptions behind. Pointers obtained from
    // an earlier FindInstrument are invalid from here on.
    mDescriptions.clear();
    // A relative path is resolved against the working directory; an absolute one is taken as it
    // is.
    const juce::File bundle(juce::File::getCurrentWorkingDirectory().getChildFile(JuceCorvaneLib::Utf8ToJuce(bundlePath)));
    if (!bundle.isDirectory())
    {
        error = "no such bundle: " + bundle.getFullPathName().toStdString();
        return false;
    }
    mFormat.findAllTypesForFile(mDescriptions, bundle.getFullPathName());
    if (mDescriptions.isEmpty())
    {
        error = "the scan found no plug-in class in " + bundle.getFullPathName().toStdString();
        return false;
    }
    return true;
}

// Returns the first class marked as an instrument, or null. The description stays owned by the
// list, so the caller must not delete it.
const juce::PluginDescription* PluginHost::FindInstrument() const
{
    for (const juce::PluginDescription* description : mDescriptions)
        if (description->isInstrument)
            return description;
    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::CreateInstance(double sampleRate, int maxBlock,
                                                                      std::string& error, bool offline)
{
    const juce::PluginDescription* description = FindInstrument();
    if (description == nullptr)
    {
        error = "no instrument was scanned";
        return nullptr;
    }
    juce::String message;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        mFormat.createInstanceFromDescription(*description, sampleRate, maxBlock, message);
    if (instance == nullptr)
    {
        error = "the instance could not be created: " + message.toStdString();
        return nullptr;
    }
    // Buses and the real-time mode are set before prepareToPlay, so the plug-in is prepared with
    // the layout and mode it will run in.
    instance->enableAllBuses();
    instance->setNonRealtime(offline);
    instance->setRateAndBufferSizeDetails(sampleRate, maxBlock);
    instance->prepareToPlay(sampleRate, maxBlock);
    return instance;
}

// Matches the whole name exactly and returns the first hit, or null. The generous length limit
// keeps long names from being cut, which would make the comparison fail.
juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(1024) == name)
            return parameter;
    return nullptr;
}

// A negative note renders without sending anything. Otherwise a note-on is sent and no note-off,
// so the note is still held when the call returns.
PlayResult PlayNote(juce::AudioPluginInstance& instance, int block, double seconds, double noteAt, int note,
                    std::vector<float>* outLeft, std::vector<float>* outRight)
{
    if (note < 0)
        return PlayMidi(instance, block, seconds, noteAt, nullptr, outLeft, outRight);
    const juce::MidiMessage on = juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(110));
    return PlayMidi(instance, block, seconds, noteAt, &on, outLeft, outRight);
}

PlayResult PlayMidi(juce::AudioPluginInstance& instance, int block, double seconds, double noteAt,
                    const juce::MidiMessage* message, std::vector<float>* outLeft, std::vector<float>* outRight)
{
    const double rate = instance.getSampleRate();
    // A minimum, not an exact length, because whole blocks are rendered: 0.6 s at 48 kHz is 28800
    // frames, which blocks of 4096 turn into 32768.
    const size_t total = static_cast<size_t>(seconds * rate);
    const size_t noteFrame = static_cast<size_t>(noteAt * rate);
    // At least two channels, because the measuring loop reads channels 0 and 1 whatever the
    // plug-in's layout is.
    const int channels = std::max(2, std::max(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()));
    const int largest = std::max(block, 64);
    juce::AudioBuffer<float> buffer(channels, largest);
    juce::MidiBuffer midi;
    PlayResult result;
    bool noteSent = false;
    bool zeroNext = false;
    while (result.frames < total)
    {
        // Block size 0 stands for zero-frame blocks between 64-frame ones.
        const int frames = block > 0 ? block : (zeroNext ? 0 : 64);
        // Alternates 64, 0, 64, 0 when the block size is 0; the 64-frame turns move the loop
        // towards its end.
        zeroNext = block == 0 && !zeroNext;
        buffer.setSize(channels, frames, false, false, true);
        // The buffer still holds the last block's output, which the plug-in would otherwise
        // receive as input.
        buffer.clear();
        midi.clear();
        // Picks the block that contains the note's frame. Zero-frame blocks are skipped, since
        // they have no valid position for an event.
        if (message != nullptr && !noteSent && frames > 0 && result.frames + static_cast<size_t>(frames) > noteFrame)
        {
            // At 48 kHz a note at 0.25 s is frame 12000; with 256-frame blocks it falls in the one
            // starting at 11776, at offset 224.
            const int offset = static_cast<int>(std::max(noteFrame, result.frames) - result.frames);
            midi.addEvent(*message, offset);
            noteSent = true;
        }
        instance.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
        {
            const float* samples = buffer.getReadPointer(channel);
            for (int frame = 0; frame < frames; ++frame)
            {
                const float value = samples[frame];
                // Needs its own flag: std::max keeps the old peak when the new sample is NaN, so
                // the peak alone wouldn't show it.
                if (!std::isfinite(value))
                    result.finite = false;
                result.peak = std::max(result.peak, std::fabs(value));
                result.energy += static_cast<double>(value) * value;
            }
        }
        // Samples are appended, so vectors that already hold audio keep it. Both pointers must be
        // given for anything to be captured.
        if (outLeft != nullptr && outRight != nullptr)
        {
            outLeft->insert(outLeft->end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
            outRight->insert(outRight->end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + frames);
        }
        result.frames += static_cast<size_t>(frames);
    }
    return result;
}

} // namespace Corvane::Tools::Vst3Host
