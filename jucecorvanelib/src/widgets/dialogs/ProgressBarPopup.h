#pragma once

// The message popup with a progress bar and a "Cancel" button: its owner drives the bar, opens
// and closes the popup and reads whether the user cancelled. Message thread only.

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IStatusBar;

class ProgressBarPopup : public MessagePopup
{
public:
    static constexpr const char* kTag = "progressbar-popup";
    /// The bar's name: the popup's name, a blank and this.
    static constexpr const char* kBarSuffix = "ProgressBar";

    /// Darkening its parent while open.
    explicit ProgressBarPopup(const std::string& name);
    ~ProgressBarPopup() override;

    /// The message popup's children, then the bar (required: CException "Missing mandatory
    /// ProgressBar in ProgressBarPopup") and the "Cancel" button.
    void UpdateAfterChildrenLoading() override;
    std::string GetTypeName() const override { return "ProgressBarPopup"; }

    /// Called once by "Cancel", before the popup closes.
    void SetCancelCallback(std::function<void()> onCancel) { mOnCancel = std::move(onCancel); }
    IStatusBar* GetProgressBar() const noexcept { return mProgressBar; }
    /// Set by "Cancel"; never cleared.
    bool IsCancelled() const noexcept { return mCancelled; }

private:
    bool Cancel();

    IStatusBar* mProgressBar = nullptr;
    std::function<void()> mOnCancel;
    bool mCancelled = false;
};

} // namespace Corvane::JuceCorvaneLib
