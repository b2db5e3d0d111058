/*
 * Turns a press into a popup menu whose choices become parameter writes or a confirmed RemoveAll
 * signal, and mirrors the pointer's presence over another component into the hover parameter. The
 * parameters hold the state: the menu's ticks and the toggles read them afresh each time.
 * InitAfterAllGUILoaded has to run first, as it finds the watched component and the message popup.
 */
#include "jucecorvanelib/src/widgets/patterns/HighlightMenu.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// The names stand in the order of HighlightMenu::Role, because Value and Write use the role number
// as an index into the bound ids.
DeclarativeUI::ParamListInfo WithHighlightRoles(DeclarativeUI::ParamListInfo&& info)
{
    info.mRoleNames = {"highlight-on", "highlight-edit", "highlight-hover"};
    return std::move(info);
}
} // namespace

HighlightMenu::HighlightMenu(const std::string& name, bool toggleable,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             DeclarativeUI::ParamListInfo&& info, std::string watchedName,
                             DeclarativeUI::SShared& shared)
    : Button(name, toggleable),
      IViewControlledWithParamList(generator, this, WithHighlightRoles(std::move(info))),
      ISmartComponentListener(name + "_Listener"), mWatchedName(std::move(watchedName)), mShared(shared)
{
    // Checked once here so that Value and Write can index the ids without a test of their own; the
    // loop needs the roles to stay contiguous from kOn to kHover.
    for (int role = kOn; role <= kHover; ++role)
        RequireParamFor(name, role);
    RegisterSignal("RemoveAll", &mRemoveAll);
}

HighlightMenu::~HighlightMenu()
{
    // Null when the name was not found or the component was deleted first, so no dead component is
    // touched.
    if (mWatched != nullptr)
    {
        mWatched->RemoveListener(this);
    }
}

HighlightMenu* HighlightMenu::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    std::string watched = shared.GetRequiredAttribute("button", element, shared.GetStyleNode(element), name);
    auto menu = std::make_unique<HighlightMenu>(name, toggle.mToggleable, shared.mParameterControllerGenerator,
                                                std::move(info), std::move(watched), shared);
    menu->SetToggleAttributes(toggle);
    return menu.release();
}

void HighlightMenu::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    // Looked up this late because the watched button may be created after this one. An unknown
    // name leaves mWatched null and the hover callbacks idle.
    const auto found = mShared.mComponents.find(mWatchedName);
    mWatched = found != mShared.mComponents.end() ? found->second : nullptr;
    if (mWatched != nullptr)
    {
        mWatched->AddListener(this);
    }
    mPopup = mShared.GetRequiredComponentAs<DeclarativeUI::IMessagePopup>("MessagePopup", "", "");
}

float HighlightMenu::Value(Role role)
{
    return GetParameterController(GetRoleParamIds()[static_cast<std::size_t>(role)]).GetNormalizedValue();
}

void HighlightMenu::Write(Role role, float value)
{
    GetPressEditScope().SetParamValue(GetRoleParamIds()[static_cast<std::size_t>(role)], value, true);
}

juce::PopupMenu HighlightMenu::BuildMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Sound Design Tips");
    menu.addItem(kShowTips, "Show Tips", true, Value(kOn) > 0.5f);
    menu.addItem(kEditTips, "(Advanced) Edit Tips", true, Value(kEdit) > 0.5f);
    menu.addSeparator();
    menu.addItem(kRemoveAll, "Remove All", true, false);
    return menu;
}

void HighlightMenu::mouseDown(const juce::MouseEvent& event)
{
    Button::mouseDown(event);
    MenuRunner::Show(BuildMenu(), *this, [this](int itemId) { ApplyChoice(itemId); });
}

void HighlightMenu::ApplyChoice(int itemId)
{
    switch (itemId)
    {
    case kShowTips: Write(kOn, Value(kOn) > 0.5f ? 0.0f : 1.0f); break;
    case kEditTips:
        if (Value(kEdit) > 0.5f)
        {
            Write(kEdit, 0.0f);
        }
        else
        {
            // Turning editing on also turns the tips on; turning it off leaves them as they are.
            // From both at 0, choosing this twice gives edit 1, on 1 and then edit 0, on 1.
            Write(kEdit, 1.0f);
            Write(kOn, 1.0f);
        }
        break;
    case kRemoveAll:
        if (mPopup == nullptr)
        {
            break;
        }
        mPopup->SetType(DeclarativeUI::IMessagePopup::kDelete);
        mPopup->SetMessage("Are you sure you want to remove all Sound Design Tips from this preset?");
        // The signal is fired from the Ok callback, so opening the popup or pressing Cancel
        // removes nothing.
        mPopup->SetButton(0, "Ok", true, [this] { mRemoveAll(); return true; }, true);
        mPopup->SetButton(1, "Cancel", true, [] { return true; }, true);
        mPopup->OpenPopup();
        break;
    default: break;
    }
}

void HighlightMenu::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    // The second test catches the case where both pointers are null, which the first would let
    // through.
    if (component != mWatched || mWatched == nullptr)
        return;
    Write(kHover, 1.0f);
    EmitDiscreteParameterValueChanged(1);
}

void HighlightMenu::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mWatched || mWatched == nullptr)
        return;
    Write(kHover, 0.0f);
    EmitDiscreteParameterValueChanged(0);
}

void HighlightMenu::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mWatched || mWatched == nullptr)
        return;
    // A click copies the shown state into the hover parameter: 1 while the tips are on, 0 while
    // they are off, although the pointer is still over the button.
    Write(kHover, Value(kOn));
}

void HighlightMenu::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mWatched)
        mWatched = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
