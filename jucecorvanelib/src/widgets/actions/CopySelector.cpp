/*
 * Runs a two-click copy and paste over a set of icons, with parameters as the record of what is
 * picked. Both clicks go through Select, which writes the index and selection parameters; mMode
 * then decides whether the click emits the copy or the paste signal. The paste ends only when the
 * slot PasteDone is called, which closes the undo step, resets the mode and refreshes the icons.
 * Link flags travel the other way, from parameters into mLinkFlags through UpdateViewFromModel,
 * and widen a paste to all linked icons.
 */
#include "jucecorvanelib/src/widgets/actions/CopySelector.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/UndoAccess.h"
#include "jucecorvanelib/src/widgets/patterns/CopyIcon.h"

#include "basictools/common/CException.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::CopySelector::Create";
constexpr int kActiveStatus = CopyIcon::kActive;
} // namespace

// All link flags start false and change only through UpdateViewFromModel.
CopySelector::CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids, std::size_t componentCount, bool showOnCopy)
    : ISmartComponentListener(name), IViewControlled(generator, ids, nullptr), mNbComponents(componentCount),
      mLinkFlags(componentCount, false), mShowOnCopy(showOnCopy), mGenerator(generator)
{
    RegisterSignal("TrigCopy", &mTrigCopy);
    RegisterSignal("TrigPaste", &mTrigPaste);
    RegisterSlot<void()>("PasteDone", [this] { PasteDone(); });
}

CopySelector* CopySelector::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(node, name, shared, "param");
    const ActionAttributes attributes(node, shared);
    const std::int32_t count = std::max(attributes.PlainInt("nb-components", 6), 0);
    auto selector = std::make_unique<CopySelector>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                                   static_cast<std::size_t>(count),
                                                   attributes.PlainInt("show-on-copy", 0) == 1);
    selector->mTransactionName = attributes.RawText("transaction_name");
    // The texts are taken all together or not at all; with one attribute missing, mTexts stays
    // empty and the icons are given empty strings.
    if (attributes.Has("copy-text") && attributes.Has("copied-text") && attributes.Has("paste-text"))
        selector->mTexts = Texts{attributes.RawText("copy-text"), attributes.RawText("copied-text"),
                                 attributes.RawText("paste-text")};

    ForEachChildNamed(node, "component",
                      [&](const XmlNode* child)
                      {
                          const XmlAttribute* nameAttribute = FindAttribute("name", child, nullptr);
                          if (nameAttribute == nullptr)
                              throw CException(MissingAttributeMessage("name"), kCreateLocation, __LINE__);
                          const std::string iconName(AttributeText(nameAttribute));
                          const auto found = shared.mComponents.find(iconName);
                          if (found == shared.mComponents.end() || found->second == nullptr)
                              throw CException("[Copy Selector] Component " + iconName + " does not exist.",
                                               kCreateLocation, __LINE__);
                          auto* icon = dynamic_cast<CopyIcon*>(found->second);
                          if (icon == nullptr)
                              throw CException("[Copy Selector] Component " + iconName + " is not an CopyIcon.",
                                               kCreateLocation, __LINE__);
                          selector->mIcons.push_back(icon);
                          icon->AddListener(selector.get());
                          icon->SetText(selector->mTexts ? selector->mTexts->copy : std::string());
                      });
    // The index, a selection per icon, and at most one link flag per component.
    const std::size_t size = parameters.mParamIds.size();
    // With "nb-components" at 6 and six icons, the list may hold 7 to 13 ids: the index, six
    // selections and up to six flags. The lower bound also keeps every id that Select looks up
    // within the list.
    if (size < selector->mIcons.size() + 1 || size > 2 * static_cast<std::size_t>(count) + 1)
        throw CException("[Copy Selector] invalid number of parameters : " + std::to_string(size), kCreateLocation,
                         __LINE__);
    selector->mResetToFirstIndex = attributes.FlagOrConstant("reset-to-first-index", true);
    return selector.release();
}

// Indexes count from 1 here, so index 1 reads flag 0. Index 0 means no pick and is never linked.
bool CopySelector::IsLinked(std::size_t index) const noexcept
{
    return index >= 1 && index <= mLinkFlags.size() && mLinkFlags[index - 1];
}

CopyIcon* CopySelector::IconAt(std::size_t index) const
{
    const auto found = std::find_if(mIcons.begin(), mIcons.end(), [&](const CopyIcon* icon)
                                    { return icon->GetIndex() >= 0 && static_cast<std::size_t>(icon->GetIndex()) == index; });
    return found == mIcons.end() ? nullptr : *found;
}

// Writes the index parameter first, then one selection parameter per icon. Outside paste mode only
// the icon equal to index is selected; in paste mode a linked target selects every linked icon, so
// with flags on 1, 3 and 4 a paste on 3 sets all three. Index 0 matches no icon and so clears
// every selection.
void CopySelector::Select(std::size_t index)
{
    DeclarativeUI::IParameterController& indexParameter = GetParameterControllerAt(0);
    GetPressEditScope().SetParamValue(
        GetParamIdFromIdx(0),
        DeclarativeUI::StepIndexToNormalized(static_cast<int>(index), indexParameter.GetItemCount()), true);
    mCurrentIndex = index;
    const bool linked = mMode == 1 && IsLinked(mCurrentIndex);
    for (std::size_t i = 1; i <= mIcons.size(); ++i)
    {
        const bool selected = linked ? IsLinked(i) : i == index;
        GetPressEditScope().SetParamValue(GetParamIdFromIdx(static_cast<int>(i)), selected ? 1.0f : 0.0f, true);
    }
}

void CopySelector::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* icon = dynamic_cast<CopyIcon*>(component);
    if (icon == nullptr)
        return;
    // Select must run before mMode changes: the source click is then handled in mode 0 and picks a
    // single icon even if that icon is linked.
    Select(static_cast<std::size_t>(std::max(icon->GetIndex(), 0)));
    if (mMode == 0)
    {
        mTrigCopy();
        mMode = 1;
        if (mShowOnCopy)
            for (CopyIcon* each : mIcons)
                each->setVisible(true);
        icon->StartBlink();
        RefreshIcons();
        return;
    }
    IUndoSystem* undo = FindUndoSystem(mGenerator);
    // mTransactionOpen is set only when this class begins the step itself, so PasteDone does not
    // end a named transaction that was already open elsewhere. Without an undo system the paste
    // goes on with no step.
    if (mTransactionOpen || undo == nullptr || undo->IsNamedTransactionOpen())
        mTransactionOpen = false;
    else
    {
        mTransactionOpen = true;
        // Only the first '@' is replaced by the icon's index: "Paste to @" on icon 3 becomes
        // "Paste to 3". An empty name falls back to the listener name.
        std::string description = mTransactionName;
        if (description.empty())
            description = GetListenerName();
        else if (const std::size_t at = description.find('@'); at != std::string::npos)
            description.replace(at, 1, std::to_string(icon->GetIndex()));
        undo->BeginNamedTransaction(description, true);
    }
    // The signal calls its slots directly, so PasteDone may run before this returns; the step and
    // its flag must therefore be in place first.
    mTrigPaste();
}

void CopySelector::PasteDone()
{
    // The step is closed before FinishPaste, which keeps the parameter writes of the reset to
    // index 0 out of it.
    if (IUndoSystem* undo = FindUndoSystem(mGenerator); undo != nullptr && mTransactionOpen)
    {
        undo->EndNamedTransaction(false);
        mTransactionOpen = false;
    }
    FinishPaste();
}

void CopySelector::FinishPaste()
{
    // The linked state has to be read before Select(0) below overwrites mCurrentIndex.
    const bool linked = IsLinked(mCurrentIndex);
    for (std::size_t i = 0; i < mIcons.size(); ++i)
    {
        CopyIcon* icon = mIcons[i];
        // A linked paste goes by the icon's place in mIcons, an unlinked one by the icon's own
        // index.
        const bool blinks = linked ? i < mLinkFlags.size() && mLinkFlags[i]
                                   : icon->GetIndex() >= 0 && static_cast<std::size_t>(icon->GetIndex()) == mCurrentIndex;
        if (blinks)
            icon->StartBlink();
        else if (mShowOnCopy && icon->GetState() != kActiveStatus)
            icon->setVisible(false);
    }
    // The mode returns to 0 before Select so that the reset is not treated as a linked paste.
    // RefreshIcons comes last because the texts depend on both mode and index.
    mMode = 0;
    if (mResetToFirstIndex)
        Select(0);
    RefreshIcons();
}

void CopySelector::RefreshIcons()
{
    for (CopyIcon* icon : mIcons)
    {
        icon->SetCopyMode(mMode);
        // Without the three texts every icon shows none.
        const Texts texts = mTexts ? *mTexts : Texts{};
        // In paste mode the icon at the current index shows the "copied" text and the others the
        // "paste" text.
        icon->SetText(mMode == 0 ? texts.copy
                      : static_cast<std::size_t>(std::max(icon->GetIndex(), 0)) == mCurrentIndex ? texts.copied
                                                                                                  : texts.paste);
        icon->repaint();
    }
}

void CopySelector::UpdateViewFromModel(std::int32_t paramId)
{
    const auto& entries = GetEntries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const DeclarativeUI::ParamControllerEntry& e) { return e.mParamId == paramId; });
    if (found == entries.end())
        return;
    const auto position = static_cast<std::size_t>(found - entries.begin());
    // Flags start at position mNbComponents + 1, whatever the number of icons. With 6 components,
    // position 7 is flag 0 and position 12 is flag 5. Testing the lower bound first keeps the
    // unsigned subtraction from wrapping round.
    if (position <= mNbComponents || position - mNbComponents - 1 >= mLinkFlags.size())
        return;
    mLinkFlags[position - mNbComponents - 1] = found->mController && found->mController->GetNormalizedValue() > 0.0f;
}

void CopySelector::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // One deleted component ends the whole group. The listener is taken off the remaining icons,
    // the dying one is left untouched, and the empty list turns the later loops over icons into
    // no-ops.
    for (CopyIcon* icon : mIcons)
        if (static_cast<DeclarativeUI::SmartComponent*>(icon) != component)
            icon->RemoveListener(this);
    mIcons.clear();
}

} // namespace Corvane::JuceCorvaneLib
