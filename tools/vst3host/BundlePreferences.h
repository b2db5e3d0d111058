#pragma once

// The preferences file inside the bundle, which the plug-in reads when it loads: the editor
// modes of the hosts write values into it first, so an editor opens on a page or size of the
// run's choice whatever an earlier run left. Inline, so that each host and test compiles it
// against the JUCE it links (the hosts link JUCE's hosting build, the plug-in's tests the plug-in's).

#include <juce_core/juce_core.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Tools::Vst3Host
{

/// The editor's values of a user past the first start: the tutorial player's first-start
/// questions ("StartTutoOnLaunch", "StartNewsTuto") answered, so that no welcome popup comes up
/// over the editor.
inline std::vector<std::pair<std::string, std::optional<float>>> TutorialQuestionsAnswered()
{
    return {{"StartTutoOnLaunch", 0.0f}, {"StartNewsTuto", 3.0f}};
}

/// The preferences file of a bundle: "plugin.pref.xml" in the "tmp" folder of its resources.
std::string BundlePreferencesFile(const std::string& bundlePath);
/// Sets `preferences` in the bundle's preferences file (made when missing, other entries kept);
/// false with the reason when the file cannot be read as preferences or written.
bool WriteBundlePreferences(const std::string& bundlePath,
                            const std::vector<std::pair<std::string, float>>& preferences, std::string& error);
/// As WriteBundlePreferences, with the editor's values too: each is set, or removed when it has
/// no value.
bool WriteBundlePreferences(const std::string& bundlePath,
                            const std::vector<std::pair<std::string, float>>& preferences,
                            const std::vector<std::pair<std::string, std::optional<float>>>& guiPreferences,
                            std::string& error);

inline std::string BundlePreferencesFile(const std::string& bundlePath)
{
    return (std::filesystem::path(bundlePath) / "Contents" / "resources" / "tmp" / "plugin.pref.xml").string();
}

inline bool WriteBundlePreferences(const std::string& bundlePath,
                                   const std::vector<std::pair<std::string, float>>& preferences, std::string& error)
{
    return WriteBundlePreferences(bundlePath, preferences, {}, error);
}

inline bool WriteBundlePreferences(const std::string& bundlePath,
                                   const std::vector<std::pair<std::string, float>>& preferences,
                                   const std::vector<std::pair<std::string, std::optional<float>>>& guiPreferences,
                                   std::string& error)
{
    if (preferences.empty() && guiPreferences.empty())
        return true;
    const juce::File file(juce::String(BundlePreferencesFile(bundlePath)));
    std::unique_ptr<juce::XmlElement> root;
    if (file.existsAsFile())
    {
        root = juce::XmlDocument::parse(file);
        if (root == nullptr || !root->hasTagName("rootnode"))
        {
            error = "the preferences file " + file.getFullPathName().toStdString() + " is not a preferences document";
            return false;
        }
    }
    else
        root = std::make_unique<juce::XmlElement>("rootnode");
    for (const auto& [name, value] : preferences)
    {
        juce::XmlElement* entry = nullptr;
        for (juce::XmlElement* param : root->getChildWithTagNameIterator("param"))
            if (param->getStringAttribute("name") == juce::String(name))
            {
                entry = param;
                break;
            }
        if (entry == nullptr)
        {
            entry = root->createNewChildElement("param");
            entry->setAttribute("name", juce::String(name));
        }
        entry->setAttribute("value", juce::String(value, 6));
    }
    for (const auto& [name, value] : guiPreferences)
    {
        for (juce::XmlElement* gui = root->getChildByName("gui"); gui != nullptr;)
        {
            juce::XmlElement* next = gui->getNextElementWithTagName("gui");
            if (gui->getStringAttribute("name") == juce::String(name))
                root->removeChildElement(gui, true);
            gui = next;
        }
        if (value)
        {
            juce::XmlElement* entry = root->createNewChildElement("gui");
            entry->setAttribute("name", juce::String(name));
            entry->setAttribute("value", juce::String(*value, 6));
        }
    }
    if (!file.getParentDirectory().createDirectory() || !root->writeTo(file))
    {
        error = "cannot write the preferences file " + file.getFullPathName().toStdString();
        return false;
    }
    return true;
}

} // namespace Corvane::Tools::Vst3Host
