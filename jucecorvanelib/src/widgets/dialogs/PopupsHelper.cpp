#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeNames.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"

namespace Corvane::JuceCorvaneLib
{

void PopupsHelper::Init(DeclarativeUI::SShared& shared)
{
    const auto found = shared.mComponents.find(DeclarativeUI::AttributeNames::kMessagePopup);
    mMessagePopup = found != shared.mComponents.end() ? dynamic_cast<MessagePopup*>(found->second) : nullptr;
}

void PopupsHelper::ShowMessage(const std::string& title, const std::string& text)
{
    if (mMessagePopup != nullptr)
        DeclarativeUI::ShowInfoPopup(*mMessagePopup, title, text);
}

} // namespace Corvane::JuceCorvaneLib
