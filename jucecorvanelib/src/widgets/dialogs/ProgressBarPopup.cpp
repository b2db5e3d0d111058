/*
 * Extends the message popup's loading step to resolve the bar and wire the first button to Cancel,
 * which records the cancellation before telling the owner.
 */
#include "jucecorvanelib/src/widgets/dialogs/ProgressBarPopup.h"

#include "jucecorvanelib/src/widgets/panels/StatusBar.h"

#include "basictools/common/CException.h"


namespace Corvane::JuceCorvaneLib
{

ProgressBarPopup::ProgressBarPopup(const std::string& name) : MessagePopup(name, kDarkeningParent) {}

ProgressBarPopup::~ProgressBarPopup() = default;

void ProgressBarPopup::UpdateAfterChildrenLoading()
{
    MessagePopup::UpdateAfterChildrenLoading();
    mProgressBar = dynamic_cast<IStatusBar*>(FindPopupChild(kBarSuffix));
    if (mProgressBar == nullptr)
        THROW_CEXCEPTION("Missing mandatory ProgressBar in ProgressBarPopup");
    SetButton(0, "Cancel", true, [this] { return Cancel(); }, false);
}

bool ProgressBarPopup::Cancel()
{
    mCancelled = true;
    // The callback may delete this popup, so the weak pointer is checked before the popup is
    // touched again.
    const juce::Component::SafePointer<juce::Component> alive(this);
    if (mOnCancel)
        mOnCancel();
    if (alive != nullptr)
        CloseComponent();
    return true;
}

} // namespace Corvane::JuceCorvaneLib
