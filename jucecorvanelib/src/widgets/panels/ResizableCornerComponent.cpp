#include "jucecorvanelib/src/widgets/panels/ResizableCornerComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/log/CTiming.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// An expression attribute of the element itself, truncated to int32 (kept inside its range).
std::int32_t IntExpression(const char* name, const XmlNode* element, std::int32_t defaultValue,
                           const DeclarativeUI::SShared& shared)
{
    const std::optional<double> value = XMLUtils::EvaluateAttribute(name, element, nullptr, shared.mDoubleConstants);
    if (!value)
        return defaultValue;
    return static_cast<std::int32_t>(std::clamp(*value, -2147483648.0, 2147483647.0));
}

/// The product of an unscaled size and the scale, truncated; none beyond the int32 range.
std::optional<std::int32_t> Scaled(std::int32_t size, float scale)
{
    const float product = static_cast<float>(size) * scale;
    if (!(product < 2147483647.0f) || product < -2147483648.0f)
        return std::nullopt;
    return static_cast<std::int32_t>(product);
}

} // namespace

ResizableCornerComponent::ResizableCornerComponent(const std::string& name, std::string attachedName, bool keepAspect,
                                                   bool fixedWidth, bool fixedHeight, std::int32_t minWidth,
                                                   std::int32_t minHeight, std::int32_t maxHeight)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mAttachedName(std::move(attachedName)),
      mKeepAspect(keepAspect), mFixedWidth(fixedWidth), mFixedHeight(fixedHeight), mMinWidth(minWidth),
      mMinHeight(minHeight), mMaxHeight(maxHeight)
{
    if (fixedWidth && !fixedHeight)
        setMouseCursor(juce::MouseCursor::BottomEdgeResizeCursor);
    else if (fixedHeight && !fixedWidth)
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
    mConstraints.mMinWidth = minWidth;
    mConstraints.mMinHeight = minHeight;
}

ResizableCornerComponent::~ResizableCornerComponent() = default;

ResizableCornerComponent* ResizableCornerComponent::Create(const XmlNode* element, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    std::string attached(AttributeText(FindAttribute("attached_comp", element, nullptr)));
    const std::string_view mode = AttributeText(FindAttribute("mode", element, nullptr));
    const std::int32_t minWidth = IntExpression("resize-min-width", element, 0, shared);
    const std::int32_t minHeight = IntExpression("resize-min-height", element, 0, shared);
    const std::int32_t maxHeight = IntExpression("resize-max-height", element, CornerConstraints::kNoLimit, shared);
    return std::make_unique<ResizableCornerComponent>(name, std::move(attached), mode == "uniform", mode == "vertical",
                                                      mode == "horizontal", minWidth, minHeight, maxHeight)
        .release();
}

DeclarativeUI::SmartComponent* ResizableCornerComponent::ParentElement() const
{
    return dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    if (DeclarativeUI::SmartComponent* parent = ParentElement())
        parent->AddListener(this);
}

void ResizableCornerComponent::onSmartComponentResized(DeclarativeUI::SmartComponent* component)
{
    if (component != nullptr && component == ParentElement())
        PlaceInBottomRightCorner(*this, *component);
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent&)
{
    DeclarativeUI::SmartComponent* parent = ParentElement();
    if (parent == nullptr)
        return;
    mStartBounds = parent->getBounds();
    mConstraints = DragConstraints(mStartBounds, GetScale(), AvailableHeightBelowTop(*parent));
}

CornerConstraints ResizableCornerComponent::DragConstraints(juce::Rectangle<int> parentBounds, float scale,
                                                            std::int32_t available) const
{
    CornerConstraints constraints;
    if (mKeepAspect)
    {
        const double ratio = static_cast<double>(parentBounds.getWidth()) / parentBounds.getHeight();
        constraints.mAspectRatio = ratio > 0.0 ? ratio : 0.0;
    }
    constraints.mMinWidth = Scaled(mMinWidth, scale).value_or(CornerConstraints::kNoLimit);
    constraints.mMinHeight = std::min(available, Scaled(mMinHeight, scale).value_or(available));
    constraints.mMaxHeight = std::min(available, Scaled(mMaxHeight, scale).value_or(available));
    return constraints;
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent* parent = ParentElement();
    if (parent == nullptr)
        return;
    const juce::Point<int> offset = DragOffset(event);
    juce::Rectangle<int> proposed = mStartBounds;
    if (!mFixedWidth)
        proposed.setWidth(mStartBounds.getWidth() + offset.x);
    if (!mFixedHeight)
        proposed.setHeight(mStartBounds.getHeight() + offset.y);
    parent->setBounds(mConstraints.Constrain(proposed, parent->getBounds()));
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent&)
{
    if (ParentElement() != nullptr)
        CTiming("Reload Cache after ResizableCornerComponent change", CLog::kInfo, "timing");
}

void ResizableCornerComponent::DrawComponent(juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOver(), isMouseButtonDown());
}

} // namespace Corvane::JuceCorvaneLib
