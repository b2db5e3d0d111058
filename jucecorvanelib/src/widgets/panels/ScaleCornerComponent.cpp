/*
 * Builds the two corner grips from their tags and runs the resize gesture of the scaling one. A
 * drag runs from mouseDown, which fixes the parent's start bounds and limits, through mouseDrag,
 * which sizes the parent from them, to mouseUp, which turns the final width into a resolution and
 * switches the builder to it. The width recorded in UpdateAfterChildrenLoading is the base for
 * that last step, so it has to run before the first release. The parent is looked up afresh in
 * each handler, and nothing happens without one.
 */
#include "jucecorvanelib/src/widgets/panels/ScaleCornerComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/IWindowResizer.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/panels/ResizableCornerComponent.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include "basictools/common/StringUtils.h"
#include "basictools/log/CTiming.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

DeclarativeUI::SmartComponent* CreateScaleCorner(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                 const std::string& title, bool&)
{
    return ScaleCornerComponent::Create(element, title, builder);
}

// Needs only the shared state, while the scaling grip keeps the builder itself for its later
// resolution switch.
DeclarativeUI::SmartComponent* CreateResizableCorner(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                     const std::string& title, bool&)
{
    return ResizableCornerComponent::Create(element, title, builder.GetShared());
}

} // namespace

ScaleCornerComponent::ScaleCornerComponent(const std::string& name, std::vector<std::string> resizerNames,
                                           DeclarativeUI::UIBuilder* builder)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mBuilder(builder),
      mResizerNames(std::move(resizerNames))
{
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

ScaleCornerComponent::~ScaleCornerComponent() = default;

// The builder's address is kept in the corner, so the builder has to outlive it. The caller takes
// ownership of the returned pointer; until the release the unique_ptr frees the corner if reading
// "min-scale" throws.
ScaleCornerComponent* ScaleCornerComponent::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::UIBuilder& builder)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string resizers =
        shared.SubstituteConstants(AttributeText(FindAttribute("resizers", element, nullptr)));
    auto corner = std::make_unique<ScaleCornerComponent>(name, SplitString(resizers, ","), &builder);
    corner->SetMinScale(
        XMLUtils::GetFloatAttributeWithMax("min-scale", element, style, 0.25f, shared.mDoubleConstants, FLT_MAX));
    return corner.release();
}

// Null both without a parent and when the parent is not a SmartComponent.
DeclarativeUI::SmartComponent* ScaleCornerComponent::ParentElement() const
{
    return dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
}

void ScaleCornerComponent::UpdateAfterChildrenLoading()
{
    DeclarativeUI::SmartComponent* parent = ParentElement();
    if (parent == nullptr)
        return;
    // Cleared first so that a repeated call does not count a resizer's width twice in mouseUp.
    // Names that lead to no IWindowResizer are dropped silently.
    mResizers.clear();
    if (DeclarativeUI::SmartComponent* root = mBuilder != nullptr ? mBuilder->GetRootComponent() : nullptr)
        for (const std::string& resizerName : mResizerNames)
            if (auto* resizer = dynamic_cast<DeclarativeUI::IWindowResizer*>(root->GetChild(resizerName, true)))
                mResizers.push_back(resizer);
    mInitialParentWidth = static_cast<float>(parent->getWidth());
    parent->AddListener(this);
}

void ScaleCornerComponent::onSmartComponentResized(DeclarativeUI::SmartComponent* component)
{
    // The null test matters: without a parent, ParentElement() is null too and would equal a null
    // component, which is then dereferenced.
    if (component != nullptr && component == ParentElement())
        PlaceInBottomRightCorner(*this, *component);
}

void ScaleCornerComponent::mouseDown(const juce::MouseEvent&)
{
    DeclarativeUI::SmartComponent* parent = ParentElement();
    if (parent == nullptr)
        return;
    // Bounds and limits are fixed here for the whole drag, because the parent's own size changes
    // with every mouseDrag.
    mStartBounds = parent->getBounds().toFloat();
    mConstraints = DragConstraints(mStartBounds, GetScale(), mMinScale, AvailableHeightBelowTop(*parent));
    parent->RequestSnapshot();
    parent->repaint();
}

// Dividing by the scale brings the start size back to scale 1. For a 1000 x 600 start at scale 2
// with a minimum scale of 0.25, the minimum is 125 x 75 and the maximum height 300; with 250
// available the maximum height becomes 250.
CornerConstraints ScaleCornerComponent::DragConstraints(juce::Rectangle<float> start, float scale, float minScale,
                                                        std::int32_t available)
{
    CornerConstraints constraints;
    const double ratio = static_cast<double>(start.getWidth()) / start.getHeight();
    // The comparison is false for NaN as well, so a 0 x 0 start gives a ratio of 0.
    constraints.mAspectRatio = ratio > 0.0 ? ratio : 0.0;
    const float inverse = 1.0f / scale;
    constraints.mMinWidth = static_cast<std::int32_t>(inverse * start.getWidth() * minScale);
    constraints.mMinHeight = std::min(available, static_cast<std::int32_t>(inverse * start.getHeight() * minScale));
    constraints.mMaxHeight = std::min(available, static_cast<std::int32_t>(inverse * start.getHeight()));
    return constraints;
}

void ScaleCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent* parent = ParentElement();
    if (parent == nullptr)
        return;
    const juce::Point<int> offset = DragOffset(event);
    // Offsets are added to the size at the press, not to the current size, so successive drag
    // events do not accumulate.
    const juce::Rectangle<int> proposed(0, 0, static_cast<int>(mStartBounds.getWidth()) + offset.x,
                                        static_cast<int>(mStartBounds.getHeight()) + offset.y);
    parent->setBounds(mConstraints.Constrain(proposed, parent->getBounds()));
}

// With an initial width of 1000, the widths 800, 1000 and 1200 stand for 0.8, 1.0 and 1.2; a ratio
// of 1.15 picks index 2. The `best < 0` test accepts the first entry whatever its difference.
int ScaleCornerComponent::NearestResolution(const std::vector<int>& widths, float initialWidth, float ratio)
{
    int best = -1;
    float bestDifference = 0.0f;
    for (std::size_t i = 0; i < widths.size(); ++i)
    {
        const float difference = std::abs(static_cast<float>(widths[i]) / initialWidth - ratio);
        if (best < 0 || difference < bestDifference)
        {
            best = static_cast<int>(i);
            bestDifference = difference;
        }
    }
    return best;
}

void ScaleCornerComponent::mouseUp(const juce::MouseEvent&)
{
    DeclarativeUI::SmartComponent* parent = ParentElement();
    if (parent == nullptr || mBuilder == nullptr)
        return;
    // Toggled-on resizers widen the parent without changing its scale, so their widths join the
    // base. With an initial 800 and a 200 wide resizer on, a parent dragged to 1500 has the ratio
    // 1500 / 1000 = 1.5, not 1.875.
    float totalWidth = mInitialParentWidth;
    for (DeclarativeUI::IWindowResizer* resizer : mResizers)
        if (const auto* button = dynamic_cast<const ButtonBase*>(resizer); button != nullptr && button->GetToggleState())
            totalWidth += static_cast<float>(resizer->GetWidthResize());

    const std::vector<DeclarativeUI::ResolutionEntry>& resolutions = mBuilder->GetShared().mResolutions;
    std::vector<int> widths;
    for (const DeclarativeUI::ResolutionEntry& entry : resolutions)
        widths.push_back(entry.mWidth);
    const int chosen = NearestResolution(widths, mInitialParentWidth,
                                         static_cast<float>(parent->getWidth()) / totalWidth);
    if (chosen >= 0)
    {
        const int nudge = chosen == 0 ? 10 : -10;
        const juce::Rectangle<int> proposed(0, 0, parent->getWidth() + nudge, parent->getHeight() + nudge);
        // The nudged size goes through the same limits as the drag, so it may end up smaller than
        // 10 pixels or vanish.
        parent->setBounds(mConstraints.Constrain(proposed, parent->getBounds()));
    }
    parent->RequestSnapshot();
    parent->SetSnapshotShown(false);
    parent->repaint();
    // Nothing to snap to without resolutions: the size stays as dragged.
    if (chosen >= 0)
    {
        // The switch rebuilds the GUI, possibly this corner with it.
        const std::string name = resolutions[static_cast<std::size_t>(chosen)].mName;
        mBuilder->SetResolution(name);
    }
    CTiming("Reload Cache after ScaleCornerComponent change", CLog::kInfo, "timing");
}

void ScaleCornerComponent::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The spacing is a quarter of the scaled XML width. At width 16 and scale 1 it is 4, so the
    // dark lines start 4, 8 and 12 pixels left of the corner, each with its light line one pixel
    // further left and up.
    const float d = GetScale() * static_cast<float>(GetXmlBounds().getWidth()) * 0.25f;
    for (int k = 1; k <= 3; ++k)
    {
        const float step = static_cast<float>(k) * d;
        g.setColour(juce::Colour(0xFF555555u));
        g.drawLine(w - step, h, w, h - step, 1.0f);
        g.setColour(juce::Colour(0xFFD3D3D3u));
        g.drawLine(w - step - 1.0f, h, w, h - step - 1.0f, 1.0f);
    }
}

void AddCornerWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators(
        {{"scalecornercomponent", &CreateScaleCorner}, {"resizablecornercomponent", &CreateResizableCorner}});
}

} // namespace Corvane::JuceCorvaneLib
