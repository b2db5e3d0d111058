/*
 * A combo box whose choices appear as buttons inside a separately defined panel component instead
 * of a popup menu. Creation looks the panel up among the components already loaded and listens to
 * it, to its optional close button and to one button per parameter item. A press copies the combo
 * box's reference position into the panel, brings the buttons in line with the parameter and opens
 * it; clicks then come back through the listener callbacks, which write the item through the base
 * class. The open flag ties these together: clicks reported while it is false are ignored,
 * although the listeners stay attached.
 */
#include "jucecorvanelib/src/widgets/combobox/ComboboxCustom.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <functional>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{

constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::ComboboxCustom::Create";
constexpr const char* kSetUpLocation = "Corvane::JuceCorvaneLib::ComboboxCustom::SetUpCustomComponent";

/// An expression attribute as a flag: true when its value is above 0; `current` when absent.
bool ReadPositiveFlag(const char* name, const XmlNode* element, const XmlNode* style, SShared& shared, bool current)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return current;
    // The value is truncated to an int before the comparison, so 1.5 becomes 1 and gives true,
    // while 0.5 becomes 0 and gives false.
    return static_cast<int>(ArithmeticExpression::Evaluate(AttributeText(attribute), shared.mDoubleConstants)) > 0;
}

} // namespace

// The panel pointer is borrowed and may be null here; SetUpCustomComponent rejects null and must
// run before the combo box is used.
ComboboxCustom::ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               std::int32_t paramId, SmartComponent* custom)
    : Combobox(name, generator, {paramId}), ISmartComponentListener(name + "_Listener"), mCustom(custom)
{
}

ComboboxCustom* ComboboxCustom::Create(const XmlNode* element, const std::string& title, IMidiAssignmentLookup* midi,
                                       SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    if (FindAttribute("custom-comp", element, style) == nullptr)
        throw CException(MissingAttributeMessage("custom-comp"), kCreateLocation, __LINE__);
    const std::string name = shared.GetAttribute("custom-comp", element, style, "");
    // The panel is looked up by name among components that already exist, so it has to be defined
    // earlier in the XML than the combo box.
    if (shared.mRootComponent == nullptr || shared.mRootComponent->getNumChildComponents() == 0)
        throw CException("The RootComponent has not yet loaded its children so the custom component " + name +
                             " cannot be found. \nPlease move the custom component definition outside of this component",
                         kCreateLocation, __LINE__);
    const auto found = shared.mComponents.find(name);
    if (found == shared.mComponents.end())
        throw CException("The custom component " + name + " has not been found.", kCreateLocation, __LINE__);
    // Held by a unique_ptr so that a throw from the set-up calls below deletes the half-built
    // combo box; the release at the end hands ownership to the caller.
    auto combobox =
        std::make_unique<ComboboxCustom>(title, shared.mParameterControllerGenerator, parameters.mParamId, found->second);
    // Has to come before the reference attributes are read: it registers the combo box itself as
    // the position reference, which "rf-container-ref" then replaces.
    combobox->SetUpCustomComponent();
    combobox->SetComboboxAttributes(element, shared, parameters, midi, true);

    ReferencePosition& position = combobox->mReferencePosition;
    if (const std::vector<std::string> containers = shared.GetStringListAttribute("rf-container-ref", element, style, ";");
        !containers.empty())
    {
        // Drops the combo box's own entry. When none of the named containers exists yet, the map
        // stays empty and just the names are kept.
        position.mReferences.clear();
        position.mReferenceNames = containers;
        for (const std::string& container : containers)
            if (const auto known = shared.mComponents.find(container); known != shared.mComponents.end())
            {
                position.mReferences[title] = known->second;
                position.mReferenceName = title;
            }
    }
    position.ReadRefAttributes(element, style, title, shared);
    combobox->mCloseOnClick = ReadPositiveFlag("close-on-click", element, style, shared, combobox->mCloseOnClick);
    combobox->mSetItemText =
        GetOptionalBoolAttributeOrConstant("set-item-text", element, style, false, shared.mDoubleConstants);
    combobox->mCustomText = shared.GetAttribute("custom-comp-text", element, style, "");
    combobox->mCloseOnDoubleClick = ReadPositiveFlag("close-on-double-click", element, style, shared, false);
    combobox->mItemUsesTextArray =
        GetOptionalBoolAttributeOrConstant("item-use-text-array", element, style, false, shared.mDoubleConstants);
    return combobox.release();
}

void ComboboxCustom::SetUpCustomComponent()
{
    if (mCustom == nullptr)
        throw CException("The window associated to ComboboxCustom " + GetName() +
                             " has not been found. It needs to be defined in the root XML",
                         kSetUpLocation, __LINE__);
    mCustom->AddListener(this);
    // The panel must also be a ReferencePositionHandler, because OpenCustomComponent hands it the
    // position through that interface.
    mCustomPosition = dynamic_cast<ReferencePositionHandler*>(mCustom);
    if (mCustomPosition == nullptr)
        throw CException("The window associated to ComboboxCustom " + GetName() + " needs to be a ReferencePositionHandler.",
                         kSetUpLocation, __LINE__);
    const std::string own = getName().toStdString();
    mReferencePosition.mReferences[own] = this;
    mReferencePosition.mReferenceName = own;
    // The close button is optional and found by name: a panel called "Waves" is searched for
    // "Waves_Close". A missing child, or one that is not a ButtonBase, leaves the pointer null.
    mCloseButton =
        dynamic_cast<ButtonBase*>(mCustom->GetChild(mCustom->getName().toStdString() + "_Close", true));
    if (mCloseButton != nullptr)
        mCloseButton->AddListener(this);
    RegisterSlot<void(const std::string&)>(
        "OpenCustomComp", std::function<void(const std::string&)>([this](const std::string&) { OpenCustomComponent(); }));
    RegisterSlot<void()>("OpenCustomCompVoid", std::function<void()>([this] { OpenCustomComponent(); }));
    // The open flag is not touched here; onSmartComponentVisibilityRequest clears it when the
    // panel asks to be hidden.
    RegisterSlot<void()>("CloseCustomComp", std::function<void()>([this] {
                             if (mCustom != nullptr)
                                 mCustom->CloseComponent();
                         }));
}

// Builds the child name under which an item's button is searched. For a panel "Waves", item 0
// gives "Waves_Item1", since the suffix counts from 1; with "item-use-text-array" and the text
// "Saw" it gives "Waves_Saw". An index outside the texts gives "Waves_".
std::string ComboboxCustom::GetItemName(int item)
{
    const std::string panel = mCustom == nullptr ? std::string() : mCustom->getName().toStdString();
    if (mItemUsesTextArray)
    {
        const std::vector<std::string> texts = TextArray();
        return panel + "_" + (static_cast<std::size_t>(item) < texts.size() ? texts[static_cast<std::size_t>(item)] : "");
    }
    return panel + "_Item" + std::to_string(item + 1);
}

void ComboboxCustom::CollectItemButtons()
{
    // Detach from the previous buttons first, so that one which no longer stands for an item stops
    // reporting here.
    for (ButtonBase* button : mItemButtons)
        if (button != nullptr)
            button->RemoveListener(this);
    mItemButtons.clear();
    if (mCustom == nullptr)
        return;
    const int n = ItemCount();
    for (int i = 0; i < n; ++i)
    {
        auto* button = dynamic_cast<ButtonBase*>(mCustom->GetChild(GetItemName(i), true));
        if (button != nullptr)
            button->AddListener(this);
        // Null is stored too when no button matches, which keeps the position in the list equal to
        // the parameter item. ItemOf and RefreshItemButtons depend on that, so gaps must not be
        // skipped.
        mItemButtons.push_back(button);
    }
}

void ComboboxCustom::RefreshItemButtons()
{
    if (mCustom != nullptr && !mCustomText.empty())
        mCustom->SetText(mCustomText);
    // This is a parameter item, not a display position, so it compares directly with the button
    // index. With -1 no button is toggled on.
    const int active = GetParamIdxDisplayed();
    const std::vector<std::string> texts = TextArray();
    for (std::size_t i = 0; i < mItemButtons.size(); ++i)
    {
        ButtonBase* button = mItemButtons[i];
        if (button == nullptr)
            continue;
        button->SetToggleState(static_cast<int>(i) == active);
        // Items beyond the end of the disabled flags count as enabled, and items beyond the index
        // map count as visible. A map of {0, -1, 1} hides the second button, because -1 marks an
        // item without a display position.
        button->setEnabled(i >= mDisabled.size() || !mDisabled[i]);
        button->setVisible(i >= mParamToDisplay.size() || mParamToDisplay[i] != -1);
        if (mSetItemText && i < texts.size())
            button->SetText(texts[i]);
    }
    if (active != -1 && static_cast<std::size_t>(active) < mItemButtons.size() && mItemButtons[static_cast<std::size_t>(active)])
        mItemButtons[static_cast<std::size_t>(active)]->SetToggleState(true);
}

void ComboboxCustom::OpenCustomComponent()
{
    if (mCustom == nullptr || mCustomPosition == nullptr)
        return;
    mOpen = true;
    // The buttons are collected again when the parameter's item count no longer matches the list,
    // for example after it grew from 4 to 6 items.
    if (mItemButtons.size() != static_cast<std::size_t>(ItemCount()))
        CollectItemButtons();
    RefreshItemButtons();
    // Copied at each opening, so a panel that several combo boxes refer to takes the position of
    // the one being opened.
    mCustomPosition->GetReferencePosition() = mReferencePosition;
    mCustom->OpenComponent();
}

void ComboboxCustom::Close()
{
    if (mCustom != nullptr)
        mCustom->CloseComponent();
    mOpen = false;
}

void ComboboxCustom::mouseDown(const juce::MouseEvent& event)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(mMainParamId);
    // MIDI assignment gets the press first; when the controller takes it, the panel does not open.
    if (controller.SelectForMidiAssignment(event.mods.isRightButtonDown(), false))
        return;
    const bool mouseEnabled = isEnabled() || IsReactingWhenDisabled();
    const bool valid = controller.IsValid();
    if (mouseEnabled && valid && !TextArray().empty())
    {
        // Calls the SmartComponent handler directly, bypassing Combobox::mouseDown and with it the
        // base class's popup menu.
        SmartComponent::mouseDown(event);
        OpenCustomComponent();
        return;
    }
    // An empty text list also ends up here, in which case both logged values can be 1.
    CLog::GetInstance().Log("parameters", CLog::kError, "\n[LOG] ## isMouseEnabled() = ", mouseEnabled ? 1 : 0,
                            "\n[LOG] ## GetParameterController().IsValid() = ", valid ? 1 : 0);
}

// Maps a reporting component back to its parameter item. The panel and the close button, which
// report to the same listener, give -1 unless they are item buttons themselves.
int ComboboxCustom::ItemOf(SmartComponent* component) const
{
    for (std::size_t i = 0; i < mItemButtons.size(); ++i)
        if (mItemButtons[i] != nullptr && mItemButtons[i] == component)
            return static_cast<int>(i);
    return -1;
}

void ComboboxCustom::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mOpen)
        return;
    // Closing is tested before the item lookup, so such a click never writes a value.
    if ((mCloseOnClick && component == mCustom) || (mCloseButton != nullptr && component == mCloseButton))
    {
        Close();
        return;
    }
    const int item = ItemOf(component);
    if (item == -1)
        return;
    SwitchToIdx(item);
    // With "close-on-double-click" a single click writes the item but leaves the panel open, so
    // the toggle states have to be refreshed by hand.
    if (mCloseOnDoubleClick)
        RefreshItemButtons();
    else
        Close();
    // Emitted last, once the value is written and the panel refreshed or closed. The pointer may
    // be null, hence the test; the argument is the zero-based parameter item.
    if (mClickOnItem)
        (*mClickOnItem)(item);
}

void ComboboxCustom::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mOpen || !mCloseOnDoubleClick)
        return;
    const int item = ItemOf(component);
    if (item == -1)
        return;
    SwitchToIdx(item);
    Close();
    if (mClickOnItem)
        (*mClickOnItem)(item);
}

// Used to notice that the panel is being hidden by something other than Close. The request itself
// is never refused.
bool ComboboxCustom::onSmartComponentVisibilityRequest(SmartComponent* component, bool visible)
{
    if (mOpen && component == mCustom && !visible)
        mOpen = false;
    return true;
}

void ComboboxCustom::onSmartComponentDeleted(SmartComponent*)
{
    // Whichever watched component goes, the panel is no longer trusted.
    mCustom = nullptr;
    // With these pointers null, later presses and slot calls return without opening anything.
    mCustomPosition = nullptr;
    mCloseButton = nullptr;
    mItemButtons.clear();
    mOpen = false;
}

void ComboboxCustom::UpdateViewFromModel(std::int32_t paramId)
{
    Combobox::UpdateViewFromModel(paramId);
    // A hidden panel is skipped, since OpenCustomComponent refreshes the buttons before showing
    // it.
    if (!mItemButtons.empty() && mCustom != nullptr && mCustom->isVisible())
        RefreshItemButtons();
}

void ComboboxCustom::UpdateChildrenBounds()
{
    // The text area itself is laid out again at the next text change.
    SmartComponent::UpdateChildrenBounds();
    if (!mOpen || !mReferencePosition.mChangePosition || mCustom == nullptr)
        return;
    // The position is held as fractions of the parent's size, so an open panel follows a resize:
    // with mX at 0.25 and a parent 800 wide, its left edge goes to 200.
    if (juce::Component* parent = mCustom->getParentComponent())
        mCustom->setTopLeftPosition(static_cast<int>(static_cast<float>(parent->getWidth()) * mReferencePosition.mX),
                                    static_cast<int>(static_cast<float>(parent->getHeight()) * mReferencePosition.mY));
}

void ComboboxCustom::UpdateAfterChildrenLoading()
{
    CollectItemButtons();
    Combobox::UpdateAfterChildrenLoading();
    // Prepares the position that OpenCustomComponent later copies into the panel, so it has to be
    // done before the first opening.
    if (mCustom != nullptr)
        mReferencePosition.InitRefPosition(*mCustom);
}

} // namespace Corvane::JuceCorvaneLib
