#include "jucecorvanelib/src/widgets/buttons/CircularButton.h"

#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlConstants.h"

#include <algorithm>
#include <climits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{
/// A bound-class accessor for the shared binding steps of the parameter buttons.
class BindingSteps : public ButtonControlled
{
public:
    using ButtonControlled::BindFromXml;
};
} // namespace

CircularButton::CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               std::int32_t paramId, int step, bool wrap, std::unordered_set<int> skipped)
    : Button(name, false), IViewControlled(generator, paramId, this), mStep(step), mWrap(wrap),
      mSkipped(std::move(skipped))
{
    const int n = HasControllers() ? GetParameterController(GetMainParamId()).GetItemCount() : 0;
    if (static_cast<long long>(mSkipped.size()) > static_cast<long long>(n) - 1)
        throw CException("[CircularButton] You should not skip as many values as the number of discrete values of "
                         "the parameter controlled",
                         "Corvane::JuceCorvaneLib::CircularButton::CircularButton", __LINE__);
}

CircularButton* CircularButton::Create(const XmlNode* element, const std::string& componentName, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    const ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    const int step = XMLUtils::GetAttributeInt("step", element, style, 1, shared.mDoubleConstants, INT_MAX);
    const XmlAttribute* wrapAttribute = FindAttribute("wrap", element, style);
    const bool wrap = wrapAttribute == nullptr ||
                      GetBoolAttributeOrConstant(wrapAttribute, XmlName(element), shared.mDoubleConstants);
    std::unordered_set<int> skipped;
    if (const XmlAttribute* values = FindAttribute("values-skipped", element, style))
        for (const std::string& piece : SplitString(shared.SubstituteConstants(AttributeText(values)), ","))
            if (!piece.empty())
                skipped.insert(StringToInt32(piece));
    auto button = std::make_unique<CircularButton>(componentName, shared.mParameterControllerGenerator,
                                                   parameters.mParamId, step, wrap, std::move(skipped));
    button->SetToggleAttributes(toggle);
    BindingSteps::BindFromXml(*button, *button, element, componentName, shared, parameters);
    return button.release();
}

void CircularButton::DrawComponent(juce::Graphics& g)
{
    Button::DrawComponent(g);
    if (HasControllers() && GetMidiAssignable(GetMainParamId()).Paint(g))
        FillOverlay(g, GetStateImage(GetToggleState()));
}

std::int32_t CircularButton::GetMainParamId()
{
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

int CircularButton::NextPosition(int current, int n, int step, bool wrap, const std::unordered_set<int>& skipped)
{
    const auto move = [n, wrap](long long position) {
        return wrap ? static_cast<int>(((position % n) + n) % n)
                    : static_cast<int>(std::clamp<long long>(position, 0, n - 1));
    };
    int candidate = move(static_cast<long long>(current) + step);
    const int direction = step > 0 ? 1 : -1;
    int previous = INT_MIN;
    // Each position is visited once at most, so a walk over a fully skipped range ends.
    for (int visited = 1; skipped.count(candidate) != 0; ++visited)
    {
        if (candidate == previous)
            break; // a clamped end reached again
        if (visited >= n)
            return -1;
        previous = candidate;
        candidate = move(static_cast<long long>(candidate) + direction);
    }
    return candidate;
}

void CircularButton::Step()
{
    if (!HasControllers())
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(GetMainParamId());
    const int n = controller.GetItemCount();
    if (n <= 0)
    {
        CLOG("param", CLog::kError, "Parameter is not discrete for circular button");
        return;
    }
    const int current = DeclarativeUI::NormalizedToStepIndex(std::clamp(controller.GetNormalizedValue(), 0.0f, 1.0f), n);
    const int next = NextPosition(current, n, mStep, mWrap, mSkipped);
    if (next < 0)
    {
        CLOG("param", CLog::kError, "Circular button ", ADrawable::GetName(),
             ": every value of its parameter is skipped; nothing written");
        return;
    }
    const float value = DeclarativeUI::StepIndexToNormalized(next, n);
    GetPressEditScope().SetValueToNotifiedControllers(value, true);
    EmitParameterValueChangedWithParamId(controller.GetParamId(), value);
}

void CircularButton::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresDisabledPress())
        return;
    mClickConsumed = HasControllers() && GetParameterController(GetMainParamId())
                                             .SelectForMidiAssignment(event.mods.isRightButtonDown(), false);
    if (mClickConsumed)
        return;
    GetPressEditScope().BeginPress();
    SetButtonToggleState(true);
    if (IsTriggerOnMouseDown())
        Step();
    SmartComponent::mouseDown(event);
}

void CircularButton::mouseUp(const juce::MouseEvent& event)
{
    if (EndIgnoredRelease(GetPressEditScope()))
    {
        return;
    }
    SetButtonToggleState(false);
    if (!IsTriggerOnMouseDown() && !(mDebugFlag && event.mods.isAltDown()))
        Step();
    GetPressEditScope().EndPress();
    SmartComponent::mouseUp(event);
}

bool CircularButton::CreateSlot(const std::string& name)
{
    if (name == "SetValueSkipped")
    {
        RegisterSlot<void(int, int)>(name, [this](int index, int flag) {
            if (flag == 1)
                mSkipped.insert(index);
            else
                mSkipped.erase(index);
        });
        return true;
    }
    return Button::CreateSlot(name);
}

} // namespace Corvane::JuceCorvaneLib
