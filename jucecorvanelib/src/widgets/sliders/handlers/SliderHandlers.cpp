/*
 * Registers and re-registers run-time attribute entries whose getters and setters reach a view's
 * shadow or gradient through an accessor taking the AttributesHolder. Shadow entries are built
 * from scratch, while word parsers and gradient repaints are layered on by reading a registered
 * entry and adding it again under the same name with one part replaced. Setters convert the
 * incoming value before they touch the target. Offsets travel as text in both directions, through
 * a matching pair of reader and writer.
 */
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

namespace Corvane::JuceCorvaneLib
{

// The entry must be registered before this call, because its default, getter and setter are read
// back and passed on unchanged; only the parser is new.
void AddWordParser(AttributesDescription& description, const std::string& name, SliderHandlers::WordParser parse)
{
    const AttributeInfo info = description.GetAttributeInfo(name);
    description.AddAttribute(name, info.mDefault, info.mGetter, info.mSetter,
                             [parse = std::move(parse)](const std::string& context, std::string_view text) {
                                 // The entry's parser receives (context, text) while a WordParser
                                 // takes (text, context), so the arguments are swapped here.
                                 return AttributeValue(parse(text, context));
                             });
}

// "3,-4" gives (3, -4), while "5" has no comma and goes to ThrowShadowOffsetError.
juce::Point<int> ParseShadowOffset(const std::string& text)
{
    // Empty text is let past the comma check because it is the registered default of
    // "shadow-offset".
    if (!text.empty() && text.find(',') == std::string::npos)
        ThrowShadowOffsetError(text);
    const auto [x, y] = ParseIntPairAttribute(text);
    return {x, y};
}

// The point (3, -4) becomes "3,-4", which ParseShadowOffset reads back to the same point; a zero
// offset is written "0,0", not as empty text.
std::string ShadowOffsetText(juce::Point<int> offset)
{
    return std::to_string(offset.x) + "," + std::to_string(offset.y);
}

namespace SliderHandlers
{

void WrapGradientSetters(AttributesDescription& description, const std::string& prefix,
                         std::function<void(AttributesHolder&)> repaint)
{
    for (const char* name : {"gradient-size", "gradient-type", "mirror-gradient", "gradient-color", "gradient-direction"})
    {
        // All five entries must already exist under this prefix, so AddGradientGroup calls
        // AddGradientAttributes first.
        const AttributeInfo info = description.GetAttributeInfo(prefix + name);
        // Each setter converts or parses before it stores, so a bad value throws with the gradient
        // untouched and no repaint asked for; the repaint is asynchronous, so asking for it after
        // the store paints the same as asking before.
        description.AddAttribute(prefix + name, info.mDefault, info.mGetter,
                                 [repaint, setter = info.mSetter](AttributesHolder& h, const AttributeValue& v) {
                                     setter(h, v);
                                     repaint(h);
                                 },
                                 info.mParser);
    }
}

void AddShadowEntries(AttributesDescription& description, const std::string& prefix,
                      std::function<ShadowEffect&(AttributesHolder&)> shadow)
{
    // Getters are handed a const holder but the accessor takes a mutable one; the cast only
    // reaches the shadow, which is returned as const again.
    const auto getShadow = [shadow](const AttributesHolder& h) -> const ShadowEffect& {
        return shadow(const_cast<AttributesHolder&>(h));
    };
    description.AddAttribute(
        prefix + "shadow", AttributeValue(false), [getShadow](const AttributesHolder& h) { return AttributeValue(getShadow(h).mEnabled); },
        [shadow](AttributesHolder& h, const AttributeValue& v) {
            // The conversion finishes before the accessor is called, here and in the three setters
            // below, so a throwing conversion does not reach the shadow.
            const bool shown = v.ToBool();
            shadow(h).mEnabled = shown;
        });
    description.AddAttribute(
        prefix + "shadow-color", AttributeValue(juce::Colour(0xFF000000u)),
        [getShadow](const AttributesHolder& h) { return AttributeValue(getShadow(h).mColour); },
        [shadow](AttributesHolder& h, const AttributeValue& v) {
            const juce::Colour colour = v.ToColour();
            shadow(h).mColour = colour;
        });
    description.AddAttribute(
        prefix + "shadow-radius", AttributeValue(0.0f),
        [getShadow](const AttributesHolder& h) { return AttributeValue(getShadow(h).mRadius); },
        [shadow](AttributesHolder& h, const AttributeValue& v) {
            const float radius = static_cast<float>(v);
            shadow(h).mRadius = radius;
        });
    description.AddAttribute(
        prefix + "shadow-offset", AttributeValue(std::string()),
        [getShadow](const AttributesHolder& h) { return AttributeValue(ShadowOffsetText(getShadow(h).mOffset)); },
        [shadow](AttributesHolder& h, const AttributeValue& v) {
            const juce::Point<int> offset = ParseShadowOffset(std::string(v.ToStringView()));
            shadow(h).mOffset = offset;
        });
}

} // namespace SliderHandlers

} // namespace Corvane::JuceCorvaneLib
