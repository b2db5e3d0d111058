/*
 * Moves the values of a preset file onto a running plug-in by joining two maps: description name
 * to shown title, read from the bundle's XML, and shown title to JUCE parameter, read from the
 * instance. Names missing from either map are passed over; the call fails when none gets through.
 * Silent blocks then run while the message loop is pumped, so the call belongs on the message
 * thread, with an instance already prepared to play.
 */
#include "tools/vst3host/PresetOption.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include <map>

namespace Corvane::Tools::Vst3Host
{
namespace
{

/// Description name to the title the host shows, for every host-visible parameter.
bool ReadHostTitles(const std::string& description, std::map<std::string, std::string>& titles, std::string& error)
{
    XmlDom document;
    std::string text;
    try
    {
        // A failed load, a missing root and a missing `vst` node all end as null here and share
        // one error text.
        const XmlNode* root = LoadXmlFile(description, document, text) ? document.first_node("rootnode") : nullptr;
        const XmlNode* vst = root != nullptr ? root->first_node("vst") : nullptr;
        if (vst == nullptr)
        {
            error = description + " has no host parameters";
            return false;
        }
        const auto add = [&](const XmlNode* param) {
            const XmlAttribute* name = param->first_attribute("name");
            const XmlAttribute* display = param->first_attribute("display_name");
            // Without a display name the description name is the title; a repeated name keeps the
            // later entry.
            if (name != nullptr)
                titles[name->value()] = display != nullptr ? display->value() : name->value();
        };
        // Parameters sit directly under `vst` or one level down in a `block`; a block inside a
        // block is not entered.
        for (const XmlNode* node = vst->first_node(); node != nullptr; node = node->next_sibling())
        {
            if (std::string_view(node->name()) == "param")
                add(node);
            else if (std::string_view(node->name()) == "block")
                for (const XmlNode* param = node->first_node("param"); param != nullptr; param = param->next_sibling("param"))
                    add(param);
        }
    }
    catch (const std::exception& e)
    {
        error = description + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace

bool ApplyPresetFile(juce::AudioPluginInstance& instance, const std::string& bundle, const std::string& presetFile,
                     int block, double settleSeconds, int& applied, std::string& error)
{
    applied = 0;
    JuceCorvaneLib::PresetData preset;
    if (!JuceCorvaneLib::PresetData::ReadPresetFile(presetFile, preset, 0))
    {
        error = "cannot read the preset " + presetFile;
        return false;
    }
    std::map<std::string, std::string> titles;
    if (!ReadHostTitles(bundle + "/Contents/resources/strikefront.xml", titles, error))
        return false;
    std::map<juce::String, juce::AudioProcessorParameter*> parameters;
    // `emplace` keeps the first of several parameters that share a name.
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        parameters.emplace(parameter->getName(1024), parameter);
    for (const auto& [name, value] : preset.paramValues)
    {
        const auto title = titles.find(name);
        if (title == titles.end())
            continue;
        const auto parameter = parameters.find(juce::String(title->second));
        if (parameter == parameters.end())
            continue;
        parameter->second->setValueNotifyingHost(value);
        ++applied;
    }
    if (applied == 0)
    {
        error = "no value of " + presetFile + " names a host parameter";
        return false;
    }

    // Silent blocks carry the values to the processor; the plug-in's messages (a model's data
    // load, for one) run in between.
    const int channels = std::max(2, std::max(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> buffer(channels, block);
    juce::MidiBuffer midi;
    // Two seconds at 48000 Hz in blocks of 512 give 187 blocks; the fraction is dropped.
    const auto blocks = static_cast<int64_t>(settleSeconds * instance.getSampleRate() / block);
    for (int64_t index = 0; index < blocks; ++index)
    {
        buffer.clear();
        instance.processBlock(buffer, midi);
        // Blocks 0, 16, 32 and so on are each followed by 5 ms of message handling.
        if (index % 16 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

} // namespace Corvane::Tools::Vst3Host
