#include "jucecorvanelib/src/SampleBrowser/SampleBrowserShared.h"

namespace Corvane::JuceCorvaneLib::SampleBrowserShared
{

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
