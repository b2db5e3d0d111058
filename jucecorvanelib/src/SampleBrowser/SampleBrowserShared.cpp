/*
 * Turns a browser's XML element into its settings and registers the browser's signals one name at
 * a time. ReadSettings keeps no state, while Signals hands over the pointer member that belongs to
 * the requested name.
 */
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserShared.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"

namespace Corvane::JuceCorvaneLib::SampleBrowserShared
{

Settings ReadSettings(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    Settings settings;
    if (shared.mSampleSource != nullptr)
        settings.mRoot = shared.mSampleSource->GetSamplesRootFolder();
    // The style node is looked up once and passed beside the element to all four lookups. Of
    // these, only "bank-subfolder" is read as optional.
    const XmlNode* style = shared.GetStyleNode(element);
    settings.mDefaultBank = shared.GetRequiredAttribute("default-bank", element, style, "");
    settings.mDefaultSample = shared.GetRequiredAttribute("default-sample", element, style, "");
    settings.mDefaultUserBank = shared.GetRequiredAttribute("default-user-bank", element, style, "");
    settings.mBankSubfolder = shared.GetAttribute("bank-subfolder", element, style, "");
    return settings;
}

// Names are compared exactly, case included, and the first match returns at once, so one call
// registers at most one signal.
bool Signals::Create(DeclarativeUI::Signals& owner, const std::string& name)
{
    if (name == "FileNameChanged")
        return owner.RegisterOwnedSignal(name, fileNameChanged);
    if (name == "OpenFolderNavigator")
        return owner.RegisterOwnedSignal(name, openFolderNavigator);
    if (name == "OpenFileNavigator")
        return owner.RegisterOwnedSignal(name, openFileNavigator);
    if (name == "RemovedSample")
        return owner.RegisterOwnedSignal(name, removedSample);
    if (name == "RemovedFolder")
        return owner.RegisterOwnedSignal(name, removedFolder);
    if (name == "SwitchedToFactoryBankList")
        return owner.RegisterOwnedSignal(name, switchedToFactoryBankList);
    return false;
}

} // namespace Corvane::JuceCorvaneLib::SampleBrowserShared
