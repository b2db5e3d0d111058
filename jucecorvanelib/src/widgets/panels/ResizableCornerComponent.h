#pragma once

// A grip in the bottom-right corner of any element that resizes it freely, in one direction
// only, or with its aspect ratio kept, within minimum and maximum sizes in unscaled pixels.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/panels/CornerConstraints.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}

class ResizableCornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    ResizableCornerComponent(const std::string& name, std::string attachedName, bool keepAspect, bool fixedWidth,
                             bool fixedHeight, std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxHeight);
    ~ResizableCornerComponent() override;

    /// "resizablecornercomponent": "attached_comp", "mode" ("uniform", "vertical",
    /// "horizontal"), "resize-min-width", "resize-min-height", "resize-max-height".
    static ResizableCornerComponent* Create(const XmlNode* element, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    /// The look-and-feel's corner resizer.
    void DrawComponent(juce::Graphics& g) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// The limits of one drag of a parent with `parentBounds` at UI scale `scale`, never below
    /// `available`.
    CornerConstraints DragConstraints(juce::Rectangle<int> parentBounds, float scale, std::int32_t available) const;

    bool IsKeepingAspect() const noexcept { return mKeepAspect; }
    bool IsFixedWidth() const noexcept { return mFixedWidth; }
    bool IsFixedHeight() const noexcept { return mFixedHeight; }
    const CornerConstraints& GetConstraints() const noexcept { return mConstraints; }
    const std::string& GetAttachedName() const noexcept { return mAttachedName; }

private:
    DeclarativeUI::SmartComponent* ParentElement() const;

    std::string mAttachedName;
    juce::Rectangle<int> mStartBounds;
    bool mKeepAspect;
    bool mFixedWidth;
    bool mFixedHeight;
    std::int32_t mMinWidth;
    std::int32_t mMinHeight;
    std::int32_t mMaxHeight;
    CornerConstraints mConstraints;
};

} // namespace Corvane::JuceCorvaneLib
