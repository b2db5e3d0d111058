/*
 * Turns placement attributes into a position relative to a named reference component, held in mX
 * and mY. The calls build on one another: ReadRefAttributes fills the alignment code, paddings and
 * explicit coordinates, ResolveReferences finds the components and makes one current, and
 * InitRefPosition computes or accepts a pixel position, checks it against the parent and converts
 * it to fractions. ComputePosition called by itself leaves pixels in mX and mY instead. Both
 * coordinates start at -1, and that value marks them as not given.
 */
#include "jucecorvanelib/src/DeclarativeUI/ReferencePosition.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/DeclarativeUI/ReferencePosition";

[[noreturn]] void BadSyntax(const std::string& text)
{
    throw CException("bad alignment syntax for reference position: \"" + text + "\"", kLocation, __LINE__);
}

// Keeps the name that matched along with the attribute, because some callers read the value again
// through getters that take a name. When neither name is present the attribute is null and the
// name is the legacy one, so callers must test the attribute.
struct FoundAttribute
{
    const XmlAttribute* attribute = nullptr;
    const char* name = nullptr;
};

/// The attribute under its current name, else under its legacy name (with a warning).
FoundAttribute FindAttributeOrLegacy(const char* name, const char* legacy, const XmlNode* element,
                                     const XmlNode* style, const std::string& componentName)
{
    // The current name is tried on both nodes first, so a current name in the style wins over a
    // legacy name on the element.
    if (const XmlAttribute* attribute = FindAttribute(name, element, style))
        return {attribute, name};
    const XmlAttribute* attribute = FindAttribute(legacy, element, style);
    if (attribute != nullptr)
        CLog::GetInstance().Log("gui", CLog::kWarning, "Old xml parameter used for component ", componentName,
                                ": replace ", legacy, " by ", name);
    return {attribute, legacy};
}

/// A legacy relative offset: the value rounded to the nearest integer, halves away from zero.
std::int32_t ReadPadding(const XmlAttribute* attribute, const std::string& componentName, const SShared& shared)
{
    const double value = std::round(ArithmeticExpression::Evaluate(AttributeText(attribute), shared.mDoubleConstants));
    // Written as a negated range test so that a NaN, which fails both comparisons, also throws.
    // Converting such a value to an integer would be undefined behaviour.
    if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()))
        throw CException("Value of " + std::string(attribute->name(), attribute->name_size()) +
                             " out of range for component " + componentName,
                         kLocation, __LINE__);
    return static_cast<std::int32_t>(value);
}

/// A negative or not-a-number coordinate becomes 0; otherwise at most `limit`.
float Clamp(float value, float limit)
{
    // The limit is parent size minus component size, so it is negative when the component does not
    // fit. With a parent of 100 and a width of 120, a value of 30 becomes -20, which
    // InitRefPosition then rejects as negative; a value of -5 becomes 0 and is rejected as too
    // large.
    if (!(value >= 0.0f))
        return 0.0f;
    return std::min(value, limit);
}

} // namespace

void ReferencePosition::ReadRefAttributes(const XmlNode* element, const XmlNode* style,
                                          const std::string& componentName, SShared& shared)
{
    const auto readOffset = [&](const char* legacyRelative, std::int32_t& padding) {
        if (const XmlAttribute* relative = FindAttribute(legacyRelative, element, style))
        {
            padding = ReadPadding(relative, componentName, shared);
            CLog::GetInstance().Log("gui", CLog::kWarning, "Old xml parameter used for component ", componentName,
                                    ": replace ", legacyRelative, " by alignment and padding.");
            mAlignment = 0;
        }
    };
    // Leaves the coordinate at its earlier value when neither name is present, which keeps the -1
    // that later tests rely on.
    const auto readCoordinate = [&](const char* name, const char* legacy, float& coordinate) {
        if (const FoundAttribute found = FindAttributeOrLegacy(name, legacy, element, style, componentName);
            found.attribute != nullptr)
            coordinate = static_cast<float>(
                ArithmeticExpression::Evaluate(AttributeText(found.attribute), shared.mDoubleConstants));
    };

    // The offsets and coordinates must be read before the alignment. An alignment attribute
    // replaces the code and both paddings left by the relative offsets, and its compatibility test
    // needs the final coordinates.
    readOffset("custom-comp-x-rel", mPaddingX);
    readCoordinate("rf-x", "custom-comp-x", mX);
    readOffset("custom-comp-y-rel", mPaddingY);
    readCoordinate("rf-y", "custom-comp-y", mY);

    if (const FoundAttribute alignment =
            FindAttributeOrLegacy("rf-alignment", "custom-comp-placement", element, style, componentName);
        alignment.attribute != nullptr)
    {
        mAlignment = ParseAlignment(shared.GetRequiredAttribute(alignment.name, element, style, ""));
        // Explicit coordinates go together only with the text "0". One coordinate is enough to
        // conflict with any other alignment.
        if (mAlignment != kAbsolute && (mX != -1.0f || mY != -1.0f))
            throw CException(componentName + " : rf-alignment is not compatible with rf-{x|y}[-rel]",
                             kLocation, __LINE__);
        const FoundAttribute padding =
            FindAttributeOrLegacy("rf-padding-alignment", "padding-around-comp", element, style, componentName);
        // One padding value serves both axes, and it is 0 when the attribute is absent, so nothing
        // read earlier survives here.
        const std::int32_t value =
            padding.attribute == nullptr
                ? 0
                : XMLUtils::GetAttributeInt(padding.name, element, style, 0, shared.mDoubleConstants,
                                            std::numeric_limits<std::int32_t>::max());
        mPaddingX = value;
        mPaddingY = value;
    }

    const FoundAttribute change =
        FindAttributeOrLegacy("rf-change-comp-pos", "change-comp-pos", element, style, componentName);
    // An absent attribute means true.
    mChangePosition = change.attribute == nullptr ||
                      GetBoolAttributeOrConstant(change.attribute, componentName, shared.mDoubleConstants);
}

// Vertical codes use the low three bits and horizontal codes the next three, so one of each can be
// combined with a bitwise or. Any second character other than "O" counts as inside.
std::int32_t ReferencePosition::ParseAlignmentToken(char letter, char second)
{
    const bool outside = second == 'O';
    switch (letter)
    {
    case 'T': return outside ? 1 : 2;
    case 'B': return outside ? 3 : 4;
    case 'L': return outside ? 8 : 16;
    case 'R': return outside ? 32 : 24;
    default: BadSyntax(std::string{letter, second});
    }
}

// Reads one token, or a single "C" for centred, then an optional second one. "TOLI" gives 1 for
// "TO" and 16 for "LI", together 17. "BO" and "BOC" both give 3, which leaves the horizontal bits
// at 0 and so centres x. "C" alone gives 0, centred on both axes, which differs from the text "0".
std::int32_t ReferencePosition::ParseAlignment(const std::string& text)
{
    if (text == "0")
        return kAbsolute;
    if (text.empty())
        BadSyntax(text);
    std::size_t position = 0;
    std::int32_t code = 0;
    if (text[0] == 'C')
        position = 1;
    else
    {
        if (text.size() < 2)
            BadSyntax(text);
        code = ParseAlignmentToken(text[0], text[1]);
        position = 2;
    }
    if (position == text.size() || text[position] == 'C')
        return code;
    // A second token needs two characters, so "TOL" throws here instead of reading past the end.
    if (position + 1 >= text.size())
        BadSyntax(text);
    return code | ParseAlignmentToken(text[position], text[position + 1]);
}

// The last name in the list ends up as the current reference. The map keeps plain pointers, so the
// components found must outlive their use here. An empty list leaves the current name unchanged.
void ReferencePosition::ResolveReferences(DeclarativeUI::SmartComponent& root)
{
    for (const std::string& name : mReferenceNames)
    {
        mReferences[name] = root.GetRequiredChild(name, true);
        mReferenceName = name;
    }
}

DeclarativeUI::SmartComponent* ReferencePosition::FindReference() const
{
    const auto it = mReferences.find(mReferenceName);
    return it == mReferences.end() ? nullptr : it->second;
}

namespace
{

/// The reference's top-left corner in the coordinates of the component's parent.
juce::Point<float> ReferenceOrigin(const juce::Component& reference, const juce::Component& parent)
{
    // The reference's position is relative to its own parent, which may differ from the
    // component's parent, so it has to be converted before the two can be compared.
    return parent.getLocalPoint(reference.getParentComponent(), reference.getPosition().toFloat());
}

} // namespace

void ReferencePosition::ComputeAlignedPosition(DeclarativeUI::SmartComponent& component)
{
    const DeclarativeUI::SmartComponent* reference = FindReference();
    const juce::Component* parent = component.getParentComponent();
    if (reference == nullptr || parent == nullptr)
        return;
    const juce::Point<float> origin = ReferenceOrigin(*reference, *parent);
    const float refX = origin.x;
    const float refY = origin.y;
    const auto refW = static_cast<float>(reference->getWidth());
    const auto refH = static_cast<float>(reference->getHeight());
    const auto w = static_cast<float>(component.getWidth());
    const auto h = static_cast<float>(component.getHeight());
    // Paddings are given unscaled, while the widths and heights above are already actual sizes, so
    // only the paddings are multiplied.
    const float scale = component.GetScale();
    const float padX = static_cast<float>(mPaddingX) * scale;
    const float padY = static_cast<float>(mPaddingY) * scale;

    float y = 0.0f;
    // Codes 1 and 2 line up the component's bottom edge with the reference's top or bottom; 3 and
    // 4 line up its top edge with the reference's bottom or top. For a reference at y 100 with
    // height 20, a component 50 high and no padding, codes 1 to 4 give 50, 70, 120 and 100, and
    // centring gives 85.
    switch (mAlignment & 7)
    {
    case 1: y = refY - h + padY; break;
    case 2: y = refY + refH - h + padY; break;
    case 3: y = refY + refH - padY; break;
    case 4: y = refY - padY; break;
    default: y = refY + refH * 0.5f - h * 0.5f; break;
    }
    float x = 0.0f;
    // The same scheme across: 8 and 16 place the component's right edge on the reference's left or
    // right, 24 and 32 its left edge on the reference's left or right. Code 17 selects case 16
    // here and case 1 above.
    switch (mAlignment & 56)
    {
    case 8: x = refX - w + padX; break;
    case 16: x = refX + refW - w + padX; break;
    case 24: x = refX - padX; break;
    case 32: x = refX + refW - padX; break;
    default: x = refX + refW * 0.5f - w * 0.5f; break;
    }
    mX = Clamp(x, static_cast<float>(parent->getWidth()) - w);
    mY = Clamp(y, static_cast<float>(parent->getHeight()) - h);
}

void ReferencePosition::ComputePosition(DeclarativeUI::SmartComponent& component)
{
    if (mAlignment != kAbsolute)
    {
        ComputeAlignedPosition(component);
        return;
    }
    const DeclarativeUI::SmartComponent* reference = FindReference();
    const juce::Component* parent = component.getParentComponent();
    if (reference == nullptr || parent == nullptr)
        return;
    // This result is not clamped: a reference at y 30 and a component 40 high give -10, which
    // InitRefPosition refuses.
    const juce::Point<float> origin = ReferenceOrigin(*reference, *parent);
    mX = origin.x;
    mY = origin.y - static_cast<float>(component.getHeight());
}

// On entry mX and mY are pixels, on exit they are fractions. An absolute placement should pass
// through here once per set of coordinates, since a second call would take the fractions for
// pixels.
void ReferencePosition::InitRefPosition(DeclarativeUI::SmartComponent& component)
{
    const DeclarativeUI::SmartComponent* reference = FindReference();
    const juce::Component* parent = component.getParentComponent();
    if (reference == nullptr || parent == nullptr)
        return;
    const int w = component.getWidth();
    const int h = component.getHeight();
    // One given coordinate makes the position explicit. The other then stays -1 and fails the
    // range check below, so both are needed in practice.
    if (mAlignment == kAbsolute && (mX != -1.0f || mY != -1.0f))
        mExplicitPosition = true;
    else
        ComputePosition(component);

    // The checks run on pixels, before the division. Touching the far edge is allowed: x 600 with
    // width 200 in a parent 800 wide passes and is stored as 0.75.
    const int pw = parent->getWidth();
    const int ph = parent->getHeight();
    constexpr const char* kInit = "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition";
    if (!(mX >= 0.0f))
        throw CException("Component not well positionned - x:" + std::to_string(mX), kInit, __LINE__);
    if (static_cast<float>(w) + mX > static_cast<float>(pw))
        throw CException("Component too large - x:" + std::to_string(mX) + " w:" + std::to_string(w) +
                             " pw:" + std::to_string(pw) + " for component " + mReferenceName,
                         kInit, __LINE__);
    if (!(mY >= 0.0f))
        throw CException("Component not well positionned - y:" + std::to_string(mY), kInit, __LINE__);
    if (static_cast<float>(h) + mY > static_cast<float>(ph))
        throw CException("Component too high - y:" + std::to_string(mY) + " h:" + std::to_string(h) +
                             " ph:" + std::to_string(ph) + " for component " + mReferenceName,
                         kInit, __LINE__);
    // An empty parent leaves nothing to divide: the component sits at its origin.
    mX = pw > 0 ? mX / static_cast<float>(pw) : 0.0f;
    mY = ph > 0 ? mY / static_cast<float>(ph) : 0.0f;
}

} // namespace Corvane::JuceCorvaneLib
