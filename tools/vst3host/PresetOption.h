#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace Corvane::Tools::Vst3Host
{

/// Sets the host-visible parameters of an instance to a preset file's values, as a host's
/// automation would: the preset names its values as the bundle's instrument description names
/// its parameters, the host sees their display names. Then lets the plug-in take them in (its
/// messages and `settleSeconds` of silent blocks), so that a render starts with the preset's
/// sound. False, with the reason, when the file or the description cannot be read or no value
/// reaches a parameter; `applied` counts the values set.
bool ApplyPresetFile(juce::AudioPluginInstance& instance, const std::string& bundle, const std::string& presetFile,
                     int block, double settleSeconds, int& applied, std::string& error);

} // namespace Corvane::Tools::Vst3Host
