/*
 * Implements an input socket with room for a single cable, kept as a flag in the shared
 * mCableState. Create reads what a plain input reads, then adds a second parameter id and the
 * ring's colour. PushCable does not test for room itself, so asking CanPushCable first is up to
 * the caller.
 */
#include "jucecorvanelib/src/widgets/cables/StackableCableInput.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
// The flag counts free places, not cables, the reverse of the output's counter; GetCableCount
// turns it round.
constexpr int kFree = 1;
constexpr int kOccupied = 0;
} // namespace

// The second id is stored as the capacity and read back through GetCapacity; the room check looks
// at mCableState alone.
StackableCableInput::StackableCableInput(const std::string& name, std::int32_t paramId, int noneIndex, int bypassIndex,
                                         int secondParamId, juce::Colour highlight)
    : StackableSocket(kFree, secondParamId, highlight, name, paramId, noneIndex, bypassIndex)
{
}

StackableCableInput* StackableCableInput::Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const auto [noneIndex, bypassIndex] = ReadIndexes(element, shared);
    const std::vector<std::int32_t> ids = MainThenListedIds(parameters);
    // With ids 200 and 201 the socket gets 200 and the capacity 201; either one becomes -1 when it
    // is missing.
    const int second = ids.size() > 1 ? ids[1] : -1;
    const juce::Colour highlight = GetOptionalColourAttribute("highlight-color", element, shared.GetStyleNode(element),
                                                              juce::Colour(kDefaultHighlight), shared);
    return new StackableCableInput(name, ids.empty() ? -1 : ids.front(), noneIndex, bypassIndex, second, highlight);
}

int StackableCableInput::PushCable()
{
    mCableState = kOccupied;
    return 0;
}

void StackableCableInput::PopCable()
{
    mCableState = kFree;
}

bool StackableCableInput::CanPushCable() const
{
    return mCableState == kFree;
}

int StackableCableInput::GetCableCount() const
{
    return mCableState == kOccupied ? 1 : 0;
}

} // namespace Corvane::JuceCorvaneLib
