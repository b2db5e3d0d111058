/*
 * Resolves the popups by name once and keeps plain pointers for later use. The pointers do not own
 * the popups, so Init has to run again when the registry's components are replaced.
 */
#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeNames.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/ProgressBarPopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"

namespace Corvane::JuceCorvaneLib
{

void PopupsHelper::Init(DeclarativeUI::SShared& shared)
{
    const auto find = [&shared](const std::string& name) {
        const auto found = shared.mComponents.find(name);
        return found != shared.mComponents.end() ? found->second : nullptr;
    };
    mMessagePopup = dynamic_cast<MessagePopup*>(find(DeclarativeUI::AttributeNames::kMessagePopup));
    mSharedTextInputPopup = dynamic_cast<TextInputPopup*>(find("TextInputPopup"));
    // With the prefix "Export" the name is "ExportProgressBarPopup"; the other two names ignore
    // the prefix.
    mProgressBarPopup = dynamic_cast<ProgressBarPopup*>(find(mPrefix + "ProgressBarPopup"));
}

void PopupsHelper::ShowMessage(const std::string& title, const std::string& text)
{
    if (mMessagePopup != nullptr)
        DeclarativeUI::ShowInfoPopup(*mMessagePopup, title, text);
}

} // namespace Corvane::JuceCorvaneLib
