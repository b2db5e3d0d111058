/*
 * Plays a score's events through the plug-in block by block and collects the first two output
 * channels. One forward index walks the events, so they have to be in time order. Each pass clears
 * the two reused buffers, queues the events due, lets the plug-in process the audio buffer in
 * place, appends the result and judges whether the tail has died away. The audio returned is a
 * whole number of blocks long.
 */
#include "tools/vst3host/PluginRender.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace Corvane::Tools::Vst3Host
{

Render::RenderedAudio RenderScoreThroughPlugin(juce::AudioPluginInstance& instance, const Render::MidiScore& score,
                                               const PluginRenderOptions& options)
{
    Render::RenderedAudio audio;
    const double rate = instance.getSampleRate();
    audio.sampleRate = rate;
    audio.scoreSeconds = score.LengthSeconds();
    const int block = std::max(1, options.block);
    // Input and output share this buffer, so it takes the larger count; at least two, as channels
    // 0 and 1 are read below.
    const int channels = std::max(2, std::max(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> buffer(channels, block);
    juce::MidiBuffer midi;

    const auto scoreEnd = static_cast<int64_t>(std::ceil(audio.scoreSeconds * rate));
    const auto capEnd = scoreEnd + static_cast<int64_t>(options.tailCapSeconds * rate);
    const auto silenceFrames = static_cast<int64_t>(options.silenceSeconds * rate);
    const double expected = audio.scoreSeconds + options.tailCapSeconds;
    size_t next = 0;
    int64_t position = 0;
    int64_t quietFrames = 0;
    int64_t nextReport = static_cast<int64_t>(rate);
    const auto start = std::chrono::steady_clock::now();
    while (position < capEnd)
    {
        // Deadlines count from `start`, so one late block does not delay the later ones.
        if (options.paced)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(position) / rate));
        buffer.clear();
        midi.clear();
        for (; next < score.events.size(); ++next)
        {
            const Render::ScoreEvent& event = score.events[next];
            const auto frame = static_cast<int64_t>(event.seconds * rate);
            if (frame >= position + block)
                break;
            // At position 1024 with 512-frame blocks, an event at frame 1100 gets offset 76.
            const int offset = static_cast<int>(std::clamp<int64_t>(frame - position, 0, block - 1));
            const int size = juce::MidiMessage::getMessageLengthFromFirstByte(event.status);
            midi.addEvent(juce::MidiMessage(event.status, event.data1, event.data2).getRawData(), size, offset);
        }
        instance.processBlock(buffer, midi);

        float peak = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            peak = std::max(peak, buffer.getMagnitude(channel, 0, block));
        audio.left.insert(audio.left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        audio.right.insert(audio.right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + block);
        position += block;

        // At 48000 Hz, 0.5 s is 24000 frames, reached after 47 quiet blocks of 512; one louder
        // block starts the count again.
        quietFrames = peak < options.silenceThreshold ? quietFrames + block : 0;
        if (position >= scoreEnd && next >= score.events.size() && quietFrames >= silenceFrames)
            break;
        if (options.progress && position >= nextReport)
        {
            options.progress(static_cast<double>(position) / rate, expected);
            nextReport += static_cast<int64_t>(rate);
        }
    }
    return audio;
}

} // namespace Corvane::Tools::Vst3Host
