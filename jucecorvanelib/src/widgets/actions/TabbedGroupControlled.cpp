#include "jucecorvanelib/src/widgets/actions/TabbedGroupControlled.h"

#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include <vector>

namespace Corvane::JuceCorvaneLib
{

TabbedGroupControlled::TabbedGroupControlled(const std::string& title,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             std::int32_t paramId)
    : TabbedGroup(title), IViewControlled(generator, paramId, nullptr), mParamId(paramId)
{
    RegisterSlot<void(int)>("ActivateParameter",
                            [this](int item)
                            {
                                if (GetParameterController(-1).GetItemIndex() == item)
                                    return;
                                WriteItem(item);
                                Guarded([&] { SelectPage(item, false); });
                            });
    const int items = GetParameterController(-1).GetItemCount();
    for (int item = 0; item < items; ++item)
        RegisterSlot<void()>("ActivateParameterIdx_" + std::to_string(item),
                             [this, item]
                             {
                                 WriteItem(item);
                                 Guarded([&] { SelectPage(item, false); });
                             });
    RegisterSlot<void()>("ResetParameter",
                         [this]
                         {
                             WriteParameter(GetParameterController(-1).GetDefaultValue());
                             Guarded([&] { SelectPage(GetParameterController(-1).GetItemIndex(), false); });
                         });
    RegisterSlot<void()>("RefreshParameter",
                         [this] { Guarded([&] { SelectPage(GetParameterController(-1).GetItemIndex(), false); }); });
}

void TabbedGroupControlled::ReadAttributes(const XmlNode* element, const std::string& title,
                                           DeclarativeUI::SShared& shared)
{
    TabbedGroup::ReadAttributes(element, title, shared);
    mNoChangeAfterInit = ActionAttributes(element, shared).Flag("no-change-after-init", false);
}

void TabbedGroupControlled::CheckParameters()
{
    const int items = GetParameterController(-1).GetItemCount();
    if (GetPageCount() == 1)
    {
        if (items != 2)
            ThrowActionError("Parameter used for tabbed group '" + GetName() +
                                 "' with 2 elements should have 2 items instead of " + std::to_string(items),
                             "TabbedGroupControlled", __LINE__);
        return;
    }
    if (items != GetPageCount())
        ThrowActionError("There is not as many parameter id as buttons in the tabbed group '" + GetName() +
                             "'. comp: " + std::to_string(GetPageCount()) + " param: " + std::to_string(items),
                         "TabbedGroupControlled", __LINE__);
}

int TabbedGroupControlled::GetPageFromParameter()
{
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    const int items = controller.GetItemCount();
    return items < 1 ? 0 : DeclarativeUI::NormalizedToStepIndex(controller.GetNormalizedValue(), items);
}

void TabbedGroupControlled::UpdateViewFromModel(std::int32_t)
{
    if (IsFrozen())
        return;
    // While the GUI is built, a parameter that names no page stops the build; once it runs, the
    // error is only logged.
    if (!IsLoaded())
        SelectPage(GetPageFromParameter(), false);
    else
        Guarded([&] { SelectPage(GetPageFromParameter(), false); });
}

void TabbedGroupControlled::SetActive(int, bool)
{
    if (!IsFrozen())
        UpdateViewFromModel(mParamId);
}

void TabbedGroupControlled::WriteParameter(float value)
{
    GetPressEditScope().SetParamValue(mParamId, value);
}

void TabbedGroupControlled::WriteItem(int item)
{
    WriteParameter(DeclarativeUI::StepIndexToNormalized(item, GetParameterController(-1).GetItemCount()));
}

void TabbedGroupControlled::SelectFromButton(DeclarativeUI::SmartComponent* component)
{
    auto* button = dynamic_cast<ButtonBase*>(component);
    if (GetPageCount() == 1)
    {
        if (button != nullptr)
            SetSinglePageState(button->GetToggleState());
        if (const ButtonBase* tab = GetPages().front().mButton)
            WriteParameter(tab->GetToggleState() ? 1.0f : 0.0f);
        return;
    }
    if (button == nullptr)
        return;
    const bool off = !button->GetToggleState();
    std::vector<int> items;
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPages()[static_cast<std::size_t>(i)].mButton == button)
            items.push_back(GetAllOffIndex() != -1 && off ? GetAllOffIndex() : i);
    // Every page change first, then the writes, one gesture each.
    for (const int item : items)
        SelectPage(item, true);
    for (const int item : items)
        WriteItem(item);
}

void TabbedGroupControlled::onAllGUILoaded()
{
    EmitSwitchVisible(GetPageFromParameter());
    mLoaded = true;
}

} // namespace Corvane::JuceCorvaneLib
