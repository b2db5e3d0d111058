/*
 * Steps a discrete parameter by a configured amount on one edge of a click. SetAttributes checks
 * the parameter, reduces the increment and builds the table of reachable steps; it must succeed
 * before a click is handled, since the other methods repeat none of its checks. GetValueForState
 * then turns the current value into a step index, NextStep picks the target, and the result is
 * scaled back to 0..1.
 */
#include "jucecorvanelib/src/widgets/buttons/features/WithParamIncrement.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

void WithParamIncrement::SetAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    IButton& button = GetButton();
    const std::string title = button.getName().toStdString();
    if (!button.HasParameter())
        THROW_CEXCEPTION("[WithParamIncrement] " + title + " doesn't control any parameter.");
    IParameterController& controller = button.GetParameterControllerAt(0);
    if (!controller.IsDiscrete())
        THROW_CEXCEPTION("[WithParamIncrement] " + title + " doesn't control a discrete parameter.");

    button.SetMonostable(true);
    const std::int32_t count = controller.GetItemCount();
    // With 5 steps, 7 is stored as 2 and -7 as -2.
    const std::int32_t increment =
        XMLUtils::GetAttributeInt("increment", element, style, mIncrement, shared.mDoubleConstants, INT_MAX);
    // A remainder with the sign of the attribute. A parameter that reports no steps at all is
    // never stepped (GetValueForState answers 0 for it), so there is nothing to wrap.
    mIncrement = count > 0 ? increment % count : increment;
    mWrap = GetOptionalBoolAttributeOrConstant("wrap", element, style, mWrap, shared.mDoubleConstants);

    const std::vector<std::string> skipped = shared.GetStringListAttribute("skip-values", element, style, ",");
    if (skipped.empty())
        return;
    mAllowedSteps.assign(static_cast<std::size_t>(count), 1);
    for (const std::string& entry : skipped)
    {
        // The index is the value's integer part: -0.5 names step 0; NaN names none.
        const double index = std::trunc(ArithmeticExpression::Evaluate(entry, shared.mDoubleConstants));
        const bool inside = index >= 0.0 && index < static_cast<double>(count);
        if (!inside)
        {
            // Printed from the double itself: no integer conversion of a huge or NaN value.
            char shown[400];
            // The largest finite double prints as 309 digits, so 400 characters hold it with its
            // sign.
            std::snprintf(shown, sizeof(shown), "%.0f", index);
            THROW_CEXCEPTION("[WithParamIncrement] " + title + ": invalid skipped value " + shown +
                             ". Parameter only has " + std::to_string(count) + " discrete values.");
        }
        mAllowedSteps[static_cast<std::size_t>(index)] = 0;
    }
    // NextStep relies on at least one reachable step: without one its limits would cross and its
    // wrapping walk would find nowhere to stop.
    if (std::find(mAllowedSteps.begin(), mAllowedSteps.end(), std::uint8_t{1}) == mAllowedSteps.end())
        THROW_CEXCEPTION("[WithParamIncrement] " + title + ": all its values are skipped, wtf bro ?");
}

void WithParamIncrement::DescribeAttributes(AttributesDescription& description)
{
    using Composed = ButtonComposer<IncrementButton, WithParamIncrement>;
    AddAccessorAttribute<Composed>(
        description, "increment", AttributeValue(1), [](const Composed& b) { return b.mIncrement; },
        [](Composed& b, int increment) { b.mIncrement = increment; });
    AddAccessorAttribute<Composed>(
        description, "wrap", AttributeValue(true), [](const Composed& b) { return b.mWrap; },
        [](Composed& b, bool wrap) { b.mWrap = wrap; });
}

// `count` must be the item count that sized mAllowedSteps, because the target indexes that table.
std::int32_t WithParamIncrement::NextStep(std::int32_t index, std::int32_t count) const
{
    std::int32_t low = 0;
    std::int32_t high = count - 1;
    if (!mAllowedSteps.empty())
    {
        // The first and last reachable steps: {0, 1, 1, 0} gives low 1 and high 2. Clamping to
        // them makes a walk towards an end stop on a reachable step.
        low = static_cast<std::int32_t>(std::find(mAllowedSteps.begin(), mAllowedSteps.end(), 1) - mAllowedSteps.begin());
        high = static_cast<std::int32_t>(mAllowedSteps.rend() - std::find(mAllowedSteps.rbegin(), mAllowedSteps.rend(), 1)) - 1;
    }
    // Takes 64 bits so that index plus increment can't overflow. Adding count before the second
    // remainder lifts negative values: with 5 steps, -1 becomes 4.
    const auto place = [&](std::int64_t j) -> std::int32_t {
        if (mWrap)
            return static_cast<std::int32_t>(((j % count) + count) % count);
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(j, low, high));
    };
    std::int32_t target = place(static_cast<std::int64_t>(index) + mIncrement);
    if (mAllowedSteps.empty())
        return target;
    // With 5 steps, step 2 skipped and an increment of 1, step 1 aims at 2 and goes on to 3; with
    // an increment of -1, step 3 ends on 1.
    const std::int32_t direction = mIncrement > 0 ? 1 : -1;
    std::int32_t previous = -1;
    while (mAllowedSteps[static_cast<std::size_t>(target)] == 0 && target != previous)
    {
        previous = target;
        target = place(static_cast<std::int64_t>(target) + direction);
    }
    return target;
}

float WithParamIncrement::GetValueForState(bool state)
{
    IButton& button = GetButton();
    IParameterController& controller = button.GetParameterControllerAt(0);
    const float value = controller.GetNormalizedValue();
    // `state` is true for the press and false for the release. Just one of them matches the
    // configured edge, so a full click steps once; the other hands back the current value.
    if (state != button.IsClickOnMouseDown())
        return value;
    const std::int32_t count = controller.GetItemCount();
    // Also keeps the division by count - 1 and the remainders in NextStep away from zero.
    if (count <= 1)
        return 0.0f;
    const std::int32_t index = NormalizedToStepIndex(value, count);
    // Step 2 of 5 with an increment of 1 moves to 3 and yields 3 / 4 = 0.75.
    return static_cast<float>(NextStep(index, count)) / static_cast<float>(count - 1);
}

} // namespace Corvane::JuceCorvaneLib
