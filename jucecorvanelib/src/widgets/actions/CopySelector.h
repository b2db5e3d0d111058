#pragma once

// The "copyselector" action: a row of copy icons used in two clicks. The first click picks the
// source ("TrigCopy") and turns the icons to paste mode; the second picks the target, opens one
// undo step and emits "TrigPaste"; the wired copy reports back through "PasteDone", which closes
// the step, blinks the pasted icons and returns to copy mode. The picked index and each icon's
// selection are written to parameters; link-flag parameters make a paste select every linked
// icon. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class CopyIcon;

class CopySelector : public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    struct Texts
    {
        std::string copy;   ///< "copy-text"
        std::string copied; ///< "copied-text"
        std::string paste;  ///< "paste-text"
    };

    /// `ids`: the index parameter, one selection parameter per icon, then the link flags.
    CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& ids, std::size_t componentCount, bool showOnCopy);

    static CopySelector* Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void Select(std::size_t index);
    void PasteDone();

    std::size_t GetCurrentIndex() const noexcept { return mCurrentIndex; }
    int GetMode() const noexcept { return mMode; }
    const std::vector<bool>& GetLinkFlags() const noexcept { return mLinkFlags; }
    const std::vector<CopyIcon*>& GetIcons() const noexcept { return mIcons; }

private:
    bool IsLinked(std::size_t index) const noexcept;
    CopyIcon* IconAt(std::size_t index) const;
    void FinishPaste();
    void RefreshIcons();

    std::size_t mCurrentIndex = 0;
    int mMode = 0;
    std::vector<CopyIcon*> mIcons;
    std::optional<Texts> mTexts;
    std::size_t mNbComponents;
    std::vector<bool> mLinkFlags;
    bool mTransactionOpen = false;
    std::string mTransactionName;
    bool mShowOnCopy;
    bool mResetToFirstIndex = true;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    boost::signals2::signal<void()> mTrigCopy;
    boost::signals2::signal<void()> mTrigPaste;
};

} // namespace Corvane::JuceCorvaneLib
