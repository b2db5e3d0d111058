/*
 * Implements an output socket that counts its stacked cables in mCableState. Create reuses the
 * plain output's attribute reading, then adds the stack limit and the ring's colour. Pushing and
 * popping only move the counter, so the limit holds only when CanPushCable is asked first.
 */
#include "jucecorvanelib/src/widgets/cables/StackableCableOutput.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

StackableCableOutput::StackableCableOutput(const std::string& name, std::string outTarget, juce::Colour cableColour,
                                           int capacity, juce::Colour highlight)
    : StackableSocket(0, capacity, highlight, name, std::move(outTarget), cableColour)
{
}

StackableCableOutput* StackableCableOutput::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    // Throws when the target is missing, before anything is allocated.
    auto [target, colour] = ReadTargetAndColour(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    const std::optional<double> stackMax = XMLUtils::EvaluateAttribute("stack-max", element, style, shared.mDoubleConstants);
    const juce::Colour highlight =
        GetOptionalColourAttribute("highlight-color", element, style, DefaultHighlight(), shared);
    // The limit is cut towards zero, so a value of 2.9 allows 2 cables.
    return new StackableCableOutput(name, std::move(target), colour, stackMax ? static_cast<int>(*stackMax) : 1,
                                    highlight);
}

int StackableCableOutput::PushCable()
{
    // Returns the count before the push: with 2 cables stacked, the new one gets position 2 and
    // the count becomes 3.
    return mCableState++;
}

void StackableCableOutput::PopCable()
{
    --mCableState;
}

bool StackableCableOutput::CanPushCable() const
{
    return mCableState < mCapacity;
}

int StackableCableOutput::GetCableCount() const
{
    return mCableState;
}

} // namespace Corvane::JuceCorvaneLib
