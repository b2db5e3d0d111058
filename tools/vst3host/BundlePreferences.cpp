/*
 * Merges values into the XML preferences file inside a plug-in bundle. The existing document is
 * loaded, or an empty "rootnode" started, then changed in memory and written back once at the end,
 * so a failure to parse leaves the file as it was. Plain preferences become "param" elements and
 * editor values "gui" elements, each with a name and a value.
 */
#include "tools/vst3host/BundlePreferences.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <memory>

namespace Corvane::Tools::Vst3Host
{

std::string BundlePreferencesFile(const std::string& bundlePath)
{
    return (std::filesystem::path(bundlePath) / "Contents" / "resources" / "tmp" / "plugin.pref.xml").string();
}

// The empty editor list leaves any "gui" entries in the file alone.
bool WriteBundlePreferences(const std::string& bundlePath,
                            const std::vector<std::pair<std::string, float>>& preferences, std::string& error)
{
    return WriteBundlePreferences(bundlePath, preferences, {}, error);
}

bool WriteBundlePreferences(const std::string& bundlePath,
                            const std::vector<std::pair<std::string, float>>& preferences,
                            const std::vector<std::pair<std::string, std::optional<float>>>& guiPreferences,
                            std::string& error)
{
    // With nothing to set, no file or folder is made.
    if (preferences.empty() && guiPreferences.empty())
        return true;
    const juce::File file(juce::String(BundlePreferencesFile(bundlePath)));
    std::unique_ptr<juce::XmlElement> root;
    if (file.existsAsFile())
    {
        // parse answers null for malformed XML. Such a file is refused rather than replaced, which
        // would lose its other entries.
        root = juce::XmlDocument::parse(file);
        if (root == nullptr || !root->hasTagName("rootnode"))
        {
            error = "the preferences file " + file.getFullPathName().toStdString() + " is not a preferences document";
            return false;
        }
    }
    else
        root = std::make_unique<juce::XmlElement>("rootnode");
    // The first entry of that name is changed in place; a name listed twice in the argument ends
    // with its later value.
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
        // Six decimals are written: 0.5 becomes "0.500000".
        entry->setAttribute("value", juce::String(value, 6));
    }
    // Unlike the params, all entries of the name are removed first, so at most one remains,
    // appended at the end.
    for (const auto& [name, value] : guiPreferences)
    {
        for (juce::XmlElement* gui = root->getChildByName("gui"); gui != nullptr;)
        {
            // Fetched before the removal, which deletes the element it is read from.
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
    // The folder must exist before the write; createDirectory also succeeds when it is already
    // there.
    if (!file.getParentDirectory().createDirectory() || !root->writeTo(file))
    {
        error = "cannot write the preferences file " + file.getFullPathName().toStdString();
        return false;
    }
    return true;
}

} // namespace Corvane::Tools::Vst3Host
