/*
 * Plays a score through a processor block by block and collects the stereo output. RenderScore
 * applies the defaults and waits out loading, then for each block sends the due events through
 * Dispatch, processes, and appends the result. Once the score is over, BlockPeak decides when the
 * tail has faded, with a cap as the fallback.
 */
#include "tools/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Corvane::Tools::Render
{

// A parameter the processor lacks is stored as -1, and Dispatch then drops its events.
ControllerMap ControllerMap::ForProcessor(const ProcessorHost& processor)
{
    ControllerMap map;
    map.sustain = processor.FindParam("Orro_SUSTAIN_PEDAL");
    map.sostenuto = processor.FindParam("Orro_SOSTENUTO_PEDAL");
    map.soft = processor.FindParam("Orro_SOFT_PEDAL");
    map.pitchBend = processor.FindParam("Orro_PITCH_BEND");
    return map;
}

namespace
{
// Notes pass through unchanged, channel included. The three pedals and the pitch bend become
// parameter writes on a 0..1 scale, whatever their channel; other messages are ignored. A pedal
// value of 64 gives 64 / 127, about 0.504, and a centred bend (data2 64, data1 0) gives 8192 /
// 16383, about 0.5.
void Dispatch(ProcessorHost& processor, const ControllerMap& map, const ScoreEvent& event)
{
    const uint8_t type = event.status & 0xF0;
    if (type == 0x80 || type == 0x90)
    {
        processor.QueueMidi(event.status, event.data1, event.data2);
        return;
    }
    int32_t target = -1;
    float value = 0.0f;
    if (type == 0xB0)
    {
        target = event.data1 == 64 ? map.sustain : event.data1 == 66 ? map.sostenuto : event.data1 == 67 ? map.soft : -1;
        value = static_cast<float>(event.data2) / 127.0f;
    }
    else if (type == 0xE0)
    {
        target = map.pitchBend;
        value = static_cast<float>((event.data2 << 7) | event.data1) / 16383.0f;
    }
    if (target >= 0)
        processor.QueueParameter(static_cast<uint32_t>(target), value);
}

float BlockPeak(const float* left, const float* right, uint32_t n)
{
    float peak = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    return peak;
}
} // namespace

RenderedAudio RenderScore(ProcessorHost& processor, const MidiScore& score,
                          const std::vector<DefaultParameter>& defaults, const RenderOptions& options,
                          std::vector<std::string>& warnings)
{
    RenderedAudio audio;
    audio.sampleRate = processor.GetSampleRate();
    audio.scoreSeconds = score.LengthSeconds();
    const uint32_t block = processor.GetBlockSize();
    const double rate = audio.sampleRate;
    // A block of 0 would divide by zero below and never advance the position.
    if (block == 0 || rate <= 0.0)
        return audio;

    // The defaults get a block of their own, whose output is not recorded, so they go in ahead of
    // the first event.
    QueueDefaults(processor, defaults, warnings);
    processor.ProcessBlock();
    // An engine still applying the model's state after set-up reports loading: wait for it (up
    // to 2 s) before the first note, or the notes of the first blocks would be dropped.
    processor.ProcessWhileLoading(static_cast<uint32_t>(2.0 * rate / block));

    const ControllerMap map = ControllerMap::ForProcessor(processor);
    const uint64_t scoreEnd = static_cast<uint64_t>(std::ceil(audio.scoreSeconds * rate));
    const uint64_t capEnd = scoreEnd + static_cast<uint64_t>(options.tailCapSeconds * rate);
    // Rounded down, but at least one block: 0.5 s at 48000 Hz with blocks of 512 is 46.
    const uint64_t silentBlocksToEnd = std::max<uint64_t>(1, static_cast<uint64_t>(options.silenceSeconds * rate / block));
    const double expected = audio.scoreSeconds + std::min(options.tailCapSeconds, 3.0);
    audio.left.reserve(static_cast<std::size_t>((audio.scoreSeconds + 4.0) * rate));
    audio.right.reserve(audio.left.capacity());

    std::size_t next = 0;
    uint64_t position = 0;
    uint64_t silentBlocks = 0;
    uint64_t nextReport = static_cast<uint64_t>(rate);
    while (true)
    {
        const uint64_t blockEnd = position + block;
        // Events carry no offset into the block, so their timing is as coarse as a block. With 512
        // frames at 48000 Hz, an event at 0.02 s (frame 960) goes out with the second block; one
        // exactly on blockEnd waits for the next. The score must be sorted by time.
        while (next < score.events.size() && score.events[next].seconds * rate < static_cast<double>(blockEnd))
            Dispatch(processor, map, score.events[next++]);
        processor.ProcessBlock(); // denormals are flushed around every internal block
        const float* left = processor.GetOutput(0);
        const float* right = processor.GetOutput(1);
        audio.left.insert(audio.left.end(), left, left + block);
        audio.right.insert(audio.right.end(), right, right + block);
        position = blockEnd;

        if (options.progress && position >= nextReport)
        {
            options.progress(position / rate, std::max(expected, position / rate));
            nextReport += static_cast<uint64_t>(rate);
        }
        // Silence counts only after the last event, so a long rest inside the score cannot end the
        // render.
        if (next < score.events.size() || position < scoreEnd)
            continue;
        // The quiet blocks must be consecutive; one louder block restarts the count. With a
        // threshold of 0 no block qualifies and the cap ends the render.
        silentBlocks = BlockPeak(left, right, block) < options.silenceThreshold ? silentBlocks + 1 : 0;
        if (silentBlocks >= silentBlocksToEnd || position >= capEnd)
            break;
    }
    // No warning when the required silence is reached in the same block as the cap.
    if (position >= capEnd && silentBlocks < silentBlocksToEnd)
        warnings.push_back("the tail was cut at the " + std::to_string(options.tailCapSeconds) + " s cap");
    return audio;
}

} // namespace Corvane::Tools::Render
