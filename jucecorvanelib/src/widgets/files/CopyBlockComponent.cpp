/*
 * Builds a button that opens a menu of the other blocks and reports a copy from its own block to
 * the one picked. Create reads and checks the XML attributes before it fills in the component. A
 * pick, from the button's own menu or from one filled by FillTargetMenu, ends in CopyToBlock,
 * which emits the copy signal inside an undo transaction. Menus and labels count blocks from 1,
 * while the signal carries numbers from 0. When a data parameter is bound, its bytes give the
 * block order that GetDestination uses to turn a menu choice into a block number.
 */
#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCopyBlockComponentSource = "jucecorvanelib/src/widgets/CopyBlockComponent";
// The item-name count check names the operation instead of the unit.
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::CopyBlockComponent::Create";

// The id -1 stands for "no parameter" throughout this class and must give an empty list, so that
// the base class is not handed -1 as a real id.
std::vector<std::int32_t> MainParamList(std::int32_t paramId)
{
    return paramId == -1 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{paramId};
}
} // namespace

CopyBlockComponent::CopyBlockComponent(const std::string& name, bool toggleable,
                                       DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId,
                                       IPresetManager* presets)
    : Button(name, toggleable), IViewControlled(generator, MainParamList(paramId), this), mPresets(presets),
      mParamId(paramId)
{
}

CopyBlockComponent::~CopyBlockComponent() = default;

CopyBlockComponent* CopyBlockComponent::Create(const XmlNode* element, const std::string& componentName,
                                               DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // The line is a parameter because __LINE__ written inside the lambda would report the same
    // line for each failure.
    const auto fail = [](const std::string& message, int line)
    { throw CException(message, kCopyBlockComponentSource, line); };
    // The results of these two calls are dropped; the numbers are read below through
    // GetAttributeInt, which also receives the named constants.
    shared.GetRequiredAttribute("index", element, style, componentName);
    shared.GetRequiredAttribute("nb-blocks", element, style, componentName);
    const int index = XMLUtils::GetAttributeInt("index", element, style, 0, shared.mDoubleConstants, INT_MAX);
    // A bound block order holds one byte per block: with one, more blocks than a byte numbers are refused.
    const int maxBlocks = FindAttribute("param", element, style) != nullptr ? CopyBlockComponent::kMaxBlocks : INT_MAX;
    const int count = XMLUtils::GetAttributeInt("nb-blocks", element, style, 0, shared.mDoubleConstants, maxBlocks);
    const std::string blockName = shared.GetRequiredAttribute("block-name", element, style, componentName);
    const bool useLetters =
        GetOptionalBoolAttributeOrConstant("use-letters", element, style, false, shared.mDoubleConstants);
    const XmlAttribute* namesAttribute = FindAttribute("index-names", element, style);
    const std::vector<std::string> indexNames =
        shared.GetStringListAttribute("index-names", element, style, ",");
    // The test is on the attribute's presence, not on the list being filled: an index-names that
    // yields no names still fails unless nb-blocks is 0. An empty menu-item-names list, in
    // contrast, is accepted below and leaves the texts to be generated.
    if (namesAttribute != nullptr && static_cast<int>(indexNames.size()) != count)
        fail("CopyBlockComponent: index names must contain as many indexes as the number of blocks", __LINE__);
    const std::vector<std::string> itemNames = shared.GetStringListAttribute("menu-item-names", element, style, ";");
    if (!itemNames.empty() && static_cast<int>(itemNames.size()) != count)
        throw CException("The number of item names (" + std::to_string(itemNames.size()) +
                             ") must be the same than the number of block (" + std::to_string(count) + ")",
                         kCreateLocation, __LINE__);

    const DeclarativeUI::ParametersAttributes parameters =
        FindAttribute("param", element, style) != nullptr
            ? DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param")
            : DeclarativeUI::ParametersAttributes{};
    const ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    IPresetManager* presets = shared.mParameterControllerGenerator != nullptr
                                  ? shared.mParameterControllerGenerator->GetPresetManager()
                                  : nullptr;
    // The unique_ptr frees the component if one of the checks below throws; release() at the end
    // hands ownership to the caller.
    auto block = std::make_unique<CopyBlockComponent>(componentName, toggle.mToggleable,
                                                      shared.mParameterControllerGenerator, parameters.mParamId, presets);
    if (parameters.mParamId != -1)
    {
        DeclarativeUI::IParameterController& controller = block->GetParameterController(parameters.mParamId);
        if (!controller.IsData())
            fail("CopyBlockComponent: parameter should be a data.", __LINE__);
        // Data shorter than the block count is accepted, so the stored order may cover only part
        // of the blocks; GetDestination handles the rest.
        if (controller.GetDataSize() > count)
            fail("CopyBlockComponent: parameter data size > number of slot. Should be " + std::to_string(count) +
                     " bytes.",
                 __LINE__);
        block->SetIViewControlledAttributes(element, componentName, shared, parameters, block.get(), false);
    }
    block->SetToggleAttributes(toggle);
    block->mIndex = index;
    block->mBlockCount = count;
    block->mBlockName = blockName;
    block->mUseLetters = useLetters;
    block->mIndexNames = indexNames;
    block->mIndexNamesGiven = namesAttribute != nullptr;
    block->mMenuItemNames = itemNames;
    return block.release();
}

// Given names win over letters, and letters over numbers. Block 3 gives its third name, "C" or
// "3"; with letters, a block outside 1 to 26 gives "0".
std::string CopyBlockComponent::GetBlockLabel(int block) const
{
    if (mIndexNamesGiven && block >= 1 && block <= static_cast<int>(mIndexNames.size()))
        return mIndexNames[static_cast<std::size_t>(block - 1)];
    if (mUseLetters)
        return block >= 1 && block <= 26 ? std::string(1, static_cast<char>('A' + block - 1)) : std::string("0");
    return std::to_string(block);
}

std::string CopyBlockComponent::GetItemText(int block) const
{
    // The range check matters because SetMenuItemNames can install a list of another length at run
    // time; blocks past its end get the generated text.
    if (!mMenuItemNames.empty() && block >= 1 && block <= static_cast<int>(mMenuItemNames.size()))
        return mMenuItemNames[static_cast<std::size_t>(block - 1)];
    return "Copy to " + mBlockName + " " + GetBlockLabel(block);
}

// An index outside 1 to mBlockCount matches no block, so nothing is left out and each block is a
// target.
int CopyBlockComponent::GetTargetCount() const
{
    if (mBlockCount <= 0)
        return 0;
    return mIndex >= 1 && mIndex <= mBlockCount ? mBlockCount - 1 : mBlockCount;
}

// Maps a gapless menu position, from 0, to a block number, from 1, by stepping over the own block.
// With 4 blocks and mIndex 2, positions 0, 1, 2 give blocks 1, 3, 4. The result 0 means no such
// target, which CopyToTarget relies on.
int CopyBlockComponent::GetTargetBlock(int position) const
{
    if (position < 0 || position >= GetTargetCount())
        return 0;
    const int block = position + 1;
    return mIndex >= 1 && block >= mIndex ? block + 1 : block;
}

// Item ids run without gaps from firstId, so the caller gets the position for CopyToTarget by
// subtracting firstId from the chosen id. The position is resolved against mIndex again at that
// point, so the index must not change in between.
void CopyBlockComponent::FillTargetMenu(juce::PopupMenu& menu, int firstId) const
{
    for (int position = 0; position < GetTargetCount(); ++position)
        menu.addItem(firstId + position, GetItemText(GetTargetBlock(position)));
}

void CopyBlockComponent::CopyToTarget(int position)
{
    if (const int block = GetTargetBlock(position); block != 0)
        CopyToBlock(block);
}

// Uses the labels the user saw in the menu, not the reordered destination: with letters, index 1
// and choice 3, a block name "Slot" gives "Copy Slot A into Slot C".
std::string CopyBlockComponent::GetUndoText(int chosen) const
{
    return "Copy " + mBlockName + " " + GetBlockLabel(mIndex) + " into " + mBlockName + " " + GetBlockLabel(chosen);
}

// Returns the destination counted from 0. With a bound order, the choice counts through that order
// with the source removed: for order {2, 0, 1, 3} and mIndex 1, the rest is {2, 1, 3}, so choice 2
// gives 2 and choice 3 gives 1. Without a parameter, or when a position falls outside the order,
// it is simply chosen - 1.
int CopyBlockComponent::GetDestination(int chosen) const
{
    const int source = mIndex - 1;
    if (mParamId == -1)
        return chosen - 1;
    int position = chosen - 1;
    // The menu leaves out the own block, so choices after it sit one place earlier in the list
    // without the source.
    if (mIndex >= 1 && mIndex <= mBlockCount && chosen > mIndex)
        --position;
    std::vector<std::uint8_t> others = mBlockOrder;
    if (const auto own = std::find(others.begin(), others.end(), static_cast<std::uint8_t>(source));
        source >= 0 && own != others.end())
        others.erase(own);
    if (source < 0 || source >= static_cast<int>(mBlockOrder.size()) || position < 0 ||
        position >= static_cast<int>(others.size()))
        return chosen - 1;
    const int destination = others[static_cast<std::size_t>(position)];
    // The two can be equal only if the order holds the source more than once, since just its first
    // entry was erased. For {1, 0, 0} with source 0, choice 3 lands on the second 0 and gives 1
    // instead.
    return destination == source ? mBlockOrder[static_cast<std::size_t>(source)] : destination;
}

void CopyBlockComponent::CopyToBlock(int chosen)
{
    // Also drops 0, which a JUCE popup menu reports when it is dismissed without a choice.
    if (chosen < 1 || chosen > mBlockCount)
        return;
    IUndoSystem* undo = mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
    // A transaction that is already open is neither renamed nor closed here; the copy then becomes
    // part of it.
    const bool opened = undo != nullptr && !undo->IsNamedTransactionOpen();
    if (opened)
        undo->BeginNamedTransaction(GetUndoText(chosen), false);
    // Both signals fire before the transaction ends, so changes their handlers make synchronously
    // belong to the same undo step.
    mPerformCopyPaste(mIndex - 1, GetDestination(chosen));
    mCopyItemClicked();
    if (opened)
        undo->EndNamedTransaction(true);
}

void CopyBlockComponent::SetMenuItemNames(const std::string& text)
{
    mMenuItemNames = SplitString(text, ";");
}

void CopyBlockComponent::ShowCopyMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // Here the item id is the block number itself, so the ids skip the own block and the result
    // goes straight to CopyToBlock without GetTargetBlock.
    for (int block = 1; block <= mBlockCount; ++block)
        if (block != mIndex)
            menu.addItem(block, GetItemText(block));
    MenuRunner::Show(menu, *this, [this](int chosen) { CopyToBlock(chosen); });
}

void CopyBlockComponent::mouseDown(const juce::MouseEvent& event)
{
    Button::mouseDown(event);
    if (IgnoresDisabledPress())
    {
        return;
    }
    ShowCopyMenu();
    // The menu takes the release: the button must not stay pressed.
    Button::mouseUp(event);
    Button::mouseExit(event);
}

void CopyBlockComponent::UpdateAfterChildrenLoading()
{
    if (mParamId != -1)
    {
        // Starts from the identity order, under which GetDestination gives chosen - 1, until
        // UpdateViewFromModel brings the parameter's bytes. The clamp keeps a negative count from
        // turning into a huge size.
        mBlockOrder.resize(static_cast<std::size_t>(std::max(mBlockCount, 0)));
        for (std::size_t i = 0; i < mBlockOrder.size(); ++i)
            mBlockOrder[i] = static_cast<std::uint8_t>(i);
    }
    Button::UpdateAfterChildrenLoading();
}

void CopyBlockComponent::UpdateViewFromModel(std::int32_t paramId)
{
    if (mParamId == -1 || paramId != mParamId)
        return;
    const std::span<const std::uint8_t> data = GetParameterController(mParamId).GetDataView();
    // Takes over the data's length as well, so from here on the order's size may differ from
    // mBlockCount.
    mBlockOrder.assign(data.begin(), data.end());
}

bool CopyBlockComponent::CreateSlot(const std::string& name)
{
    if (name == "SetIndex")
    {
        RegisterSlot<void(int)>(name, [this](int index) { SetIndex(index); });
        return true;
    }
    if (name == "SetMenuItemNames")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetMenuItemNames(text); });
        return true;
    }
    // Unknown names go on to the base class, so the button's own slots stay reachable;
    // CreateSignal does the same.
    return Button::CreateSlot(name);
}

bool CopyBlockComponent::CreateSignal(const std::string& name)
{
    if (name == "PerformCopyPaste")
    {
        RegisterSignal(name, &mPerformCopyPaste);
        return true;
    }
    if (name == "CopyItemClickedVoid")
    {
        RegisterSignal(name, &mCopyItemClicked);
        return true;
    }
    return Button::CreateSignal(name);
}

namespace
{
DeclarativeUI::SmartComponent* CreateCopyBlock(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                               const std::string& title, bool&)
{
    return CopyBlockComponent::Create(element, title, builder.GetShared());
}
} // namespace

void AddCopyBlockWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    // The key is the XML tag that makes the builder call CreateCopyBlock.
    builder.AddWidgetCreators({{"copyblockcomp", &CreateCopyBlock}});
}

} // namespace Corvane::JuceCorvaneLib
