#include "tools/aaxhost/AaxRender.h"

#include <algorithm>
#include <cmath>

namespace Corvane::Tools::AaxHost
{

Render::RenderedAudio RenderScore(HostInstance& instance, const Render::MidiScore& score, const RenderOptions& options)
{
    Render::RenderedAudio audio;
    const double rate = instance.Controller().sampleRate;
    audio.sampleRate = rate;
    audio.scoreSeconds = score.LengthSeconds();
    const int32_t block = std::clamp(options.block, 1, HostInstance::kMaxFrames);
    const auto end = static_cast<int64_t>(std::ceil((audio.scoreSeconds + options.tailSeconds) * rate));
    HostMidiNode* input = instance.MidiNode(2);
    // A render is an offline bounce.
    instance.Parameters().NotificationReceived(aax::AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0);
    size_t next = 0;
    for (int64_t position = 0; position < end; position += block)
    {
        if (input != nullptr)
        {
            input->incoming.clear();
            for (; next < score.events.size(); ++next)
            {
                const Render::ScoreEvent& event = score.events[next];
                const auto frame = static_cast<int64_t>(event.seconds * rate);
                if (frame >= position + block)
                    break;
                aax::AAX_CMidiPacket packet;
                packet.mTimestamp = static_cast<uint32_t>(std::clamp<int64_t>(frame - position, 0, block - 1));
                packet.mLength = 3;
                packet.mData[0] = event.status;
                packet.mData[1] = event.data1;
                packet.mData[2] = event.data2;
                input->incoming.push_back(packet);
            }
        }
        instance.Transport().sampleLocation = position;
        for (auto& channel : instance.Outputs())
            std::fill(channel.begin(), channel.end(), 0.0f);
        ProcessInstances({&instance}, block);
        audio.left.insert(audio.left.end(), instance.Outputs()[0].begin(), instance.Outputs()[0].begin() + block);
        audio.right.insert(audio.right.end(), instance.Outputs()[1].begin(), instance.Outputs()[1].begin() + block);
    }
    if (input != nullptr)
        input->incoming.clear();
    instance.Parameters().NotificationReceived(aax::AAX_eNotificationEvent_ExitingOfflineMode, nullptr, 0);
    return audio;
}

} // namespace Corvane::Tools::AaxHost
