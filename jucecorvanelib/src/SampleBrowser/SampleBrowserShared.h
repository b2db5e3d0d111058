#pragma once

// What both generations of sample browser share: the message they post themselves after a
// removal, the settings they read from their element, the six signals they own under the same
// names and the text slots that import folders and samples or load "Bank/Sample" from the root.

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/StringUtils.h"

#include <juce_events/juce_events.h>

#include <boost/signals2.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

namespace Corvane::JuceCorvaneLib::SampleBrowserShared
{

using VoidSignal = boost::signals2::signal<void()>;
using IntSignal = boost::signals2::signal<void(int)>;
using TextSignal = boost::signals2::signal<void(const std::string&)>;

/// Posted by a browser to itself after a removal: type 0 a bank, 1 a sample.
class RemovalMessage : public juce::Message
{
public:
    explicit RemovalMessage(int type) : mType(type) {}
    int GetType() const noexcept { return mType; }

private:
    int mType;
};

/// Where a browser's samples live and what it opens on.
struct Settings
{
    std::string mRoot;
    std::string mDefaultBank;
    std::string mDefaultSample;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
};

/// The settings of `element`: the root of the shared sample source (empty without one), the
/// required "default-bank", "default-sample" and "default-user-bank", and "bank-subfolder".
Settings ReadSettings(const XmlNode* element, DeclarativeUI::SShared& shared);

/// The signals both browsers emit: created on demand and registered under their own names.
struct Signals
{
    std::unique_ptr<TextSignal> fileNameChanged;
    std::unique_ptr<VoidSignal> openFolderNavigator;
    std::unique_ptr<VoidSignal> openFileNavigator;
    std::unique_ptr<TextSignal> removedSample;
    std::unique_ptr<TextSignal> removedFolder;
    std::unique_ptr<IntSignal> switchedToFactoryBankList;

    /// Registers `name` on `owner` when it is one of these signals; false for any other name.
    bool Create(DeclarativeUI::Signals& owner, const std::string& name);
};

/// Registers the text slot `name` on `owner` when it is one of "AddFolder", "AddSample",
/// "AddSamples", "AddMultipleSamples" and "LoadInSampleRoot", each calling the browser's own
/// member; "AddSamples" imports each ';'-separated piece (refreshing and loading only a single
/// one) and then calls `refreshAfterSamples`. False for any other name.
template <class Browser>
bool CreateTextSlot(DeclarativeUI::Slots& owner, Browser& browser, const std::string& name,
                    const std::function<void()>& refreshAfterSamples)
{
    const std::map<std::string, std::function<void(const std::string&)>, std::less<>> textSlots{
        {"AddFolder", [&browser](const std::string& path) { browser.AddFolder(path, true); }},
        {"AddSample", [&browser](const std::string& path) { browser.AddSample(path, true, true); }},
        {"AddSamples",
         [&browser, refreshAfterSamples](const std::string& text) {
             const std::vector<std::string> pieces = SplitString(text, ";");
             for (const std::string& piece : pieces)
                 browser.AddSample(piece, pieces.size() == 1, pieces.size() == 1);
             refreshAfterSamples();
         }},
        {"AddMultipleSamples", [&browser](const std::string& text) { browser.AddMultipleSamples(text); }},
        {"LoadInSampleRoot", [&browser](const std::string& text) { browser.LoadInSampleRoot(text); }},
    };
    const auto found = textSlots.find(name);
    if (found == textSlots.end())
        return false;
    owner.RegisterSlot<void(const std::string&)>(name, found->second);
    return true;
}

} // namespace Corvane::JuceCorvaneLib::SampleBrowserShared
