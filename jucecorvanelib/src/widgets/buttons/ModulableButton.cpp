/*
 * Extends a parameter button with a modulation amount and an optional feedback parameter, held at
 * the fixed positions 0 (own value), 1 (amount) and 2 (feedback). SetHasModulation decides what a
 * click acts on: the button's own parameter, or the amount while modulation is present.
 * UpdateViewFromModel sorts incoming changes by parameter id, and the cached feedback state then
 * drives the enabled flag, the image and the info text.
 */
#include "jucecorvanelib/src/widgets/buttons/ModulableButton.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/ModulableButton";
constexpr int kModulableButtonLineMissingParams = 17;
constexpr int kModulableButtonLineModAmount = 21;
constexpr int kModulableButtonLineFeedback = 27;

// The item count is asked for only once the parameter is known to be discrete.
bool HasSteps(DeclarativeUI::IParameterController& controller, int steps)
{
    return controller.IsDiscrete() && controller.GetItemCount() == steps;
}
} // namespace

ModulableButton::ModulableButton(const std::string& name, bool toggleable,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& paramIds)
    : ButtonControlled(name, toggleable, generator, paramIds)
{
    RegisterSignal("HasModulation", &mHasModulationSignal);
    // The count is checked before index 1 is read below. The feedback parameter is optional, so
    // two ids are enough.
    if (paramIds.size() < 2)
        throw CException("ModulableButton need a param for the on/off value and a param for the modulation.",
                         kLocation, kModulableButtonLineMissingParams);
    if (!HasSteps(GetParameterControllerAt(1), 2))
        throw CException("ModulableButton: Mod Amount must be a On/Off parameter.", kLocation,
                         kModulableButtonLineModAmount);
    if (paramIds.size() >= 3)
    {
        mHasFeedback = true;
        if (!HasSteps(GetParameterControllerAt(2), 4))
            throw CException(
                "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, "
                "Note Assigned On, and On.",
                kLocation, kModulableButtonLineFeedback);
    }
}

ModulableButton::~ModulableButton() = default;

ModulableButton* ModulableButton::Create(const XmlNode* element, const std::string& componentName, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    const ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    // The "param" attribute names the button's own parameter, the "multiple_params" children
    // the ones after it.
    std::vector<std::int32_t> ids = MainThenListedIds(parameters);
    // The constructor validates the ids and throws before any attribute is applied; the unique_ptr
    // frees the button if a later step throws.
    auto button = std::make_unique<ModulableButton>(componentName, toggle.mToggleable,
                                                    shared.mParameterControllerGenerator, ids);
    button->SetToggleAttributes(toggle);
    // Binding and MIDI link first, then the parameter-button attributes and our own, then the
    // tooltip: a node with several faults reports the first of them in that order.
    button->SetIViewControlledAttributes(element, componentName, shared, parameters, button.get(), false);
    MidiAssignable::Init(*button, shared.mMidiAssignmentLookup, button.get());
    button->SetButtonControlledAttributes(element, componentName, shared);
    if (const XmlAttribute* colour = FindAttribute("mod-color", element, style))
    {
        // Used as the fill over the button while the modulation amount is on.
        button->mModulationColour = GetColourFromAttribute(colour, shared);
    }
    for (const char* key : {"img-assigned-on", "img-assigned-off"})
    {
        if (const XmlAttribute* image = FindAttribute(key, element, style))
        {
            const std::string file = shared.SubstituteConstants(AttributeText(image));
            if (!file.empty())
            {
                button->SetImagePath(key, file, true);
            }
        }
    }
    DeclarativeUI::ParamTooltipManager::AddComponent(button.get(), *button, shared.mParamTooltipManager, parameters);
    return button.release();
}

bool ModulableButton::AmountIsOn()
{
    // The constructor guarantees a two-step parameter, so anything above 0 is its upper step.
    return GetParameterControllerAt(1).GetNormalizedValue() > 0.0f;
}

// Flips the value held by the parameter itself, not a local copy, so a change made elsewhere in
// the meantime is respected: an amount found on is written as 0, one found off as 1.
void ModulableButton::ToggleModulation()
{
    // Written as a plain value: no begin/end edit is opened around the amount.
    SetParamValue(GetParamIdFromIdx(1), AmountIsOn() ? 0.0f : 1.0f, true);
}

void ModulableButton::UpdateEnablement()
{
    // Feedback states 1 and 2, the "assigned" ones, disable the button unless modulation is
    // present. For example, state 2 without modulation is disabled, and the same state becomes
    // enabled once SetHasModulation(true) is called.
    setEnabled(mHasModulation || mFeedbackState == 0 || mFeedbackState == 3);
    repaint();
}

void ModulableButton::SetHasModulation(bool hasModulation)
{
    if (hasModulation == mHasModulation)
        return;
    // Has to be set before the update below, which ignores the amount while there is no
    // modulation. Gaining modulation thus emits the current amount through that update.
    mHasModulation = hasModulation;
    UpdateViewFromModel(GetParamIdFromIdx(1));
    UpdateEnablement();
    // The update above stayed silent in this case, so the loss of modulation is announced here as
    // 0.
    if (!mHasModulation)
        mHasModulationSignal(0);
}

void ModulableButton::UpdateViewFromModel(std::int32_t paramId)
{
    if (GetEntries().size() > 1 && paramId == GetEntries()[1].mParamId)
    {
        // Without modulation the amount has no visible effect, so its changes are neither
        // signalled nor drawn.
        if (!mHasModulation)
            return;
        mHasModulationSignal(AmountIsOn() ? 1 : 0);
        repaint();
        return;
    }
    if (mHasFeedback && paramId == GetEntries()[2].mParamId)
    {
        // An index from 0 to 3, as the constructor insists on four items. It is cached in
        // mFeedbackState because drawing, enablement and the info rows all depend on it.
        const int state = GetParameterControllerAt(2).GetItemIndex();
        if (state == mFeedbackState)
            return;
        mFeedbackState = state;
        UpdateEnablement();
        return;
    }
    // The own parameter, and any listed after the feedback one, get the normal button handling.
    ButtonControlled::UpdateViewFromModel(paramId);
}

void ModulableButton::FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    // In the assigned states the feedback tells the effective value, so one row built from it
    // replaces the usual rows. State 2 without modulation reads "On (Controlled by an ASSIGN
    // source)".
    if (mFeedbackState == 1 || mFeedbackState == 2)
    {
        rows.clear();
        DeclarativeUI::ParamInfoRow row;
        row.mParamId = GetMainParamId();
        row.mTooltipName = GetTooltipName(row.mParamId);
        row.mParamName = GetParamName(row.mParamId);
        row.mValueText = mFeedbackState == 2 ? "On" : "Off";
        if (!mHasModulation)
            row.mValueText += " (Controlled by an ASSIGN source)";
        rows.push_back(std::move(row));
    }
    else
        IViewControlled::FillParamInfoList(rows);
    // The amount's row is appended last, after either kind of row above, and only while modulation
    // is present.
    if (!mHasModulation)
        return;
    DeclarativeUI::ParamInfoRow amount;
    amount.mParamId = GetParamIdFromIdx(1);
    amount.mTooltipName = GetParameterControllerAt(1).GetName();
    amount.mParamName = amount.mTooltipName;
    amount.mValueText = AmountIsOn() ? "On" : "Off";
    rows.push_back(std::move(amount));
}

void ModulableButton::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresDisabledPress())
        return;
    // Listeners are asked first; a click they consume changes neither the own parameter nor the
    // amount.
    mClickConsumed = NotifyMouseDown(event);
    if (mClickConsumed)
        return;
    if (!mHasModulation)
    {
        PressAsParameterButton(event);
        return;
    }
    // A modulated click always toggles the amount, Alt or not: the debug tool's Alt-click rule
    // belongs to the button's own parameter only.
    GetPressEditScope().BeginPress();
    // Together with the opposite test in mouseUp this makes one click toggle the amount once,
    // either on press or on release.
    if (IsTriggerOnMouseDown())
    {
        ToggleModulation();
    }
    SmartComponent::mouseDown(event);
}

void ModulableButton::mouseUp(const juce::MouseEvent& event)
{
    // Ends the handling of a release whose press was not acted on, before either parameter can
    // change.
    if (EndIgnoredRelease(GetPressEditScope()))
    {
        return;
    }
    if (!mHasModulation)
    {
        ReleaseAsParameterButton(event);
        return;
    }
    if (!IsTriggerOnMouseDown())
    {
        ToggleModulation();
    }
    // Closes the scope that the modulated branch of mouseDown opened; the unmodulated branch
    // leaves the release to ReleaseAsParameterButton.
    GetPressEditScope().EndPress();
    SmartComponent::mouseUp(event);
}

void ModulableButton::DrawComponent(juce::Graphics& g)
{
    // Feedback states 1 and 2 show the assigned images whatever the toggle state is. States 0 and
    // 3 use the ordinary image for on or off.
    const juce::Image image = mFeedbackState == 2   ? GetImage("img-assigned-on")
                              : mFeedbackState == 1 ? GetImage("img-assigned-off")
                                                    : GetStateImage(GetToggleState());
    DrawStateImage(g, image);
    // The modulation colour goes over the image, so the border is drawn again on top of the fill
    // to stay visible.
    if (mHasModulation && AmountIsOn())
    {
        FillShape(g, mModulationColour);
        DrawBorder(g);
    }
    // The learn tint over the image drawn; the learn state itself leaves out a disabled button
    // that does not react to the mouse.
    if (HasControllers() && GetMidiAssignable(GetMainParamId()).Paint(g))
        FillOverlay(g, image);
}

} // namespace Corvane::JuceCorvaneLib
