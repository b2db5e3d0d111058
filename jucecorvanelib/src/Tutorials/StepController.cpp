/*
 * Turns a step's "screen" element into plain lists for editing and rebuilds the element from them.
 * The reading constructor copies texts, signals and zones out of the document and brings the zones
 * to screen size. Later edits to those members reach the document only through
 * WriteComponentsAndListeners, while SetPreset changes the element at once. Nodes and texts live
 * in the document, which must outlive the controller.
 */
#include "jucecorvanelib/src/Tutorials/StepController.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"

#include "basictools/log/CLog.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{

bool HasName(const XmlNode* node, std::string_view name)
{
    return XmlName(node) == name;
}

/// Gives the attribute `name` the value `value` in place, or adds it before `before` (at the
/// end when `before` is null). The texts are copied into the document.
void PlaceAttribute(XmlDom& document, XmlNode* element, std::string_view name, std::string_view value,
                    XmlAttribute* before)
{
    // The attribute is appended, which makes it the last one, then unlinked and inserted again
    // before `before`. With attributes a and b, placing c before b gives a, c, b. `before` must
    // still belong to `element`.
    AppendXmlAttribute(document, element, name, value);
    if (before == nullptr)
        return;
    XmlAttribute* added = element->last_attribute();
    element->remove_last_attribute();
    element->insert_attribute(before, added);
}

void ReplaceAttributeValue(XmlDom& document, XmlNode* element, XmlAttribute* attribute, std::string_view value)
{
    // The new attribute goes in while the old one is still attached, because the old one marks the
    // position.
    PlaceAttribute(document, element, XmlName(attribute), value, attribute);
    element->remove_attribute(attribute);
}

void RemoveChildren(XmlNode* element, std::string_view name)
{
    for (XmlNode* child = element->first_node(); child != nullptr;)
    {
        // The successor is taken before the removal, since an unlinked node no longer leads to its
        // sibling.
        XmlNode* next = child->next_sibling();
        if (child->type() == rapidxml::node_element && HasName(child, name))
            element->remove_node(child);
        child = next;
    }
}

/// A screen value written back to file units: divided by the scale, truncated toward zero.
std::string ToFileUnits(std::int32_t value, float scale)
{
    // At scale 1.5 a value of 150 gives 100, and 100 gives 66 (66.67 cut).
    return std::to_string(SaturateToInt32(static_cast<float>(value) / scale));
}

} // namespace

StepController::StepController(std::int32_t index, XmlNode* element, const ITutoZoneScale* zoneSelection)
    : mIndex(index), mElement(element), mZoneSelection(zoneSelection)
{
    ReadTutoStepLists(element, mComponents, mListeners);

    // The write makes a "body" child from this block. Were the attribute left in place, the
    // printed step would hold the text twice and a new reading would yield two blocks.
    if (XmlAttribute* text = element->first_attribute("text"))
    {
        mTextBlocks.push_back({std::string(AttributeText(text)), kTutoTextBody});
        element->remove_attribute(text);
    }
    mTitle = std::string(AttributeText(FindXmlAttribute(element, "title")));
    mPreset = NormaliseTutoPresetPath(std::string(AttributeText(FindXmlAttribute(element, "preset"))));

    // Blocks keep the order of the "body" children. A child without a style, with an unknown style
    // or without its text attribute gives no block, and the write rebuilds these children from the
    // blocks alone.
    for (const XmlNode* body = element->first_node("body"); body != nullptr; body = body->next_sibling("body"))
    {
        const XmlAttribute* styleName = FindXmlAttribute(body, "style");
        if (styleName == nullptr)
            continue;
        const std::optional<std::int32_t> style = FindTutoStyle(AttributeText(styleName));
        if (!style)
        {
            CLog::GetInstance().Log("gui", CLog::kWarning, "[StepController::StepController] Style not found : ",
                                    AttributeText(styleName));
            continue;
        }
        if (const XmlAttribute* text = FindXmlAttribute(body, *style == kTutoTextImage ? "path" : "text"))
            mTextBlocks.push_back({std::string(AttributeText(text)), *style});
    }

    for (const XmlNode* zone = element->first_node("zone"); zone != nullptr; zone = zone->next_sibling("zone"))
        if (HasTutoZoneEdges(zone))
            mZones.push_back(ReadTutoZone(zone, &ReadTutoDecimal));
    // File units become screen units here and the write divides them back: x 100 at scale 1.5 lies
    // at 150 on screen and is written as 100 again.
    const float scale = Scale();
    for (TutoZone& zone : mZones)
        zone.Scale(scale);

    mSignals.clear();
    for (const XmlNode* signal = element->first_node("signal"); signal != nullptr;
         signal = signal->next_sibling("signal"))
    {
        const XmlAttribute* destination = FindXmlAttribute(signal, "dest");
        const XmlAttribute* slotName = FindXmlAttribute(signal, "slot");
        if (destination == nullptr || slotName == nullptr)
            continue;
        // The map holds one slot per destination, so of two signals to the same component the
        // later one stays.
        if (const std::optional<std::int32_t> slot = FindTutoSlot(AttributeText(slotName)))
            mSignals[std::string(AttributeText(destination))] = *slot;
        else
            CLog::GetInstance().Log("gui", CLog::kWarning, "[StepController::StepController] slot not found : ",
                                    AttributeText(slotName));
    }
}

StepController::StepController(std::int32_t index, XmlDom& document, const ITutoZoneScale* zoneSelection)
    : mIndex(index), mElement(CreateTutoStepElement(document)), mZoneSelection(zoneSelection), mTitle(kNewStepTitle)
{
}

void StepController::SetPreset(const std::string& path, XmlDom& document)
{
    // The path goes into the element here because WriteComponentsAndListeners does not write the
    // preset; setting mPreset alone would leave the document unchanged.
    mPreset = path;
    if (XmlAttribute* preset = mElement->first_attribute("preset"))
        ReplaceAttributeValue(document, mElement, preset, path);
    else if (!path.empty())
        AppendXmlAttribute(document, mElement, "preset", path);
}

void StepController::WriteComponentsAndListeners(XmlDom& document)
{
    const std::string components = JoinTutoList(mComponents);
    const std::string listeners = JoinTutoList(mListeners);
    while (XmlAttribute* focus = mElement->first_attribute("focus"))
        mElement->remove_attribute(focus);
    const auto writeList = [&](const char* name, const std::string& joined)
    {
        // A list the element already has is overwritten where it stands, even with an empty text;
        // a missing one is added only when it has entries. It goes before "text", or to the end
        // without one, so new "components" precede new "listeners".
        if (XmlAttribute* existing = mElement->first_attribute(name))
            ReplaceAttributeValue(document, mElement, existing, joined);
        else if (!joined.empty())
            PlaceAttribute(document, mElement, name, joined, mElement->first_attribute("text"));
    };
    writeList("components", components);
    writeList("listeners", listeners);

    RemoveChildren(mElement, "signal");
    // Signals come out sorted by destination, whatever their order in the file was.
    for (const auto& [destination, slot] : mSignals)
    {
        const std::string* slotName = FindTutoSlotName(slot);
        if (slotName == nullptr)
        {
            CLog::GetInstance().Log("gui", CLog::kWarning,
                                    "[StepController::WriteComponentsAndListeners] Slot not found : ", slot);
            continue;
        }
        XmlNode* signal = CreateXmlNode(document, "signal", mElement);
        AppendXmlAttribute(document, signal, "dest", destination);
        AppendXmlAttribute(document, signal, "slot", *slotName);
        AppendXmlAttribute(document, signal, "value", "1");
    }

    RemoveChildren(mElement, "body");
    for (const StepTextBlock& block : mTextBlocks)
    {
        const std::string* styleName = FindTutoStyleName(block.mStyle);
        if (styleName == nullptr)
        {
            CLog::GetInstance().Log("gui", CLog::kWarning,
                                    "[StepController::WriteComponentsAndListeners] Style not found : ", block.mStyle);
            continue;
        }
        XmlNode* body = CreateXmlNode(document, "body", mElement);
        AppendXmlAttribute(document, body, block.mStyle == kTutoTextImage ? "path" : "text", block.mText);
        AppendXmlAttribute(document, body, "style", *styleName);
    }

    RemoveChildren(mElement, "zone");
    // The scale is asked for again, so scaledBounds must match the scale in force at the write,
    // not the one at the reading.
    const float scale = Scale();
    for (const TutoZone& zone : mZones)
    {
        XmlNode* written = CreateXmlNode(document, "zone", mElement);
        AppendXmlAttribute(document, written, "x", ToFileUnits(zone.scaledBounds.getX(), scale));
        AppendXmlAttribute(document, written, "y", ToFileUnits(zone.scaledBounds.getY(), scale));
        AppendXmlAttribute(document, written, "w", ToFileUnits(zone.scaledBounds.getWidth(), scale));
        AppendXmlAttribute(document, written, "h", ToFileUnits(zone.scaledBounds.getHeight(), scale));
        AppendXmlAttribute(document, written, "id", zone.id);
        const std::string parent =
            zone.parentComponent != nullptr ? zone.parentComponent->getName().toStdString() : zone.parentId;
        // "offset-y" is written only together with a parent; a zone with neither a component nor a
        // parent name gets neither attribute.
        if (zone.parentComponent != nullptr || !zone.parentId.empty())
        {
            AppendXmlAttribute(document, written, "parent", parent);
            AppendXmlAttribute(document, written, "offset-y", std::to_string(zone.offsetY));
        }
    }
}

float StepController::Scale() const
{
    // Without the overlay, or with a scale that cannot be inverted, the file's units are the
    // screen's.
    const float scale = mZoneSelection != nullptr ? mZoneSelection->GetScale() : 1.0f;
    // NaN already fails the comparison, but infinity passes it and would turn the written
    // coordinates into 0, hence the isfinite test.
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

} // namespace Corvane::JuceCorvaneLib
