/*
 * Keeps a strip pinned to one edge of a viewport while the content scrolls along the other axis.
 * Create reads the edge from the element; InitAfterAllGUILoaded then moves the strip out of its
 * declared parent into that parent's viewport and stores the declared bounds. After that, each
 * visible-area callback places it afresh from those bounds, the current scale and the scrollbars.
 * The owner pointer is null before that initialisation and after ForgetOwner, so the destructor
 * and the callback test it first.
 */
#include "jucecorvanelib/src/widgets/lists/ZoomableHeader.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/CException.h"

#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

ZoomableHeader::ZoomableHeader(const std::string& name, int fixedEdge) : SmartComponent(name), mFixedEdge(fixedEdge) {}

ZoomableHeader::~ZoomableHeader()
{
    // The owner keeps a raw pointer to this header, so it has to drop it before the memory goes.
    if (mOwner != nullptr)
        mOwner->UnregisterHeader(this);
}

ZoomableHeader* ZoomableHeader::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    // The null style makes this test look at the element alone: an edge given only by the style is
    // refused, although the read below consults both.
    if (FindAttribute("fixed-edge", element, nullptr) == nullptr)
        THROW_CEXCEPTION(name + " : A zoomable header must have fixed-edge attribute.");
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string edge = shared.SubstituteConstants(AttributeText(FindAttribute("fixed-edge", element, style)));
    int fixedEdge = 0;
    if (edge == "top")
        fixedEdge = kTop;
    else if (edge == "bottom")
        fixedEdge = kBottom;
    else if (edge == "left")
        fixedEdge = kLeft;
    else if (edge == "right")
        fixedEdge = kRight;
    else
        THROW_CEXCEPTION(name +
                         " : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", \"left\", "
                         "\"right\".");
    return new ZoomableHeader(name, fixedEdge);
}

void ZoomableHeader::InitAfterAllGUILoaded()
{
    auto* owner = dynamic_cast<ZoomableComponent*>(getParentComponent());
    if (owner == nullptr)
        throw std::runtime_error("Parent of ZoomableHeader should be a ZoomableComponent");
    mOwner = owner;
    setVisible(true);
    CorvaneViewport& viewport = owner->GetViewport();
    // Being a child of the viewport itself, not of the scrolled content, keeps the strip still
    // until OnVisibleAreaChanged moves it. The parent is now the viewport, so a second call would
    // fail the cast above and throw.
    viewport.addChildComponent(this);
    viewport.AddListener(this);
    owner->RegisterHeader(this);
    // The position as declared, before any scaling: dividing the laid-out bounds back would round.
    const juce::Rectangle<int> declared = GetXmlBounds();
    mDesignX = declared.getX();
    mDesignY = declared.getY();
    mDesignWidth = declared.getWidth();
    mDesignHeight = declared.getHeight();
}

void ZoomableHeader::OnVisibleAreaChanged(const juce::Rectangle<int>&)
{
    if (mOwner == nullptr)
        return;
    CorvaneViewport& viewport = mOwner->GetViewport();
    const float s = GetScale();
    const int t = viewport.getScrollBarThickness();
    const juce::ScrollBar& hbar = viewport.getHorizontalScrollBar();
    const juce::ScrollBar& vbar = viewport.getVerticalScrollBar();
    const bool hBar = viewport.isHorizontalScrollBarShown();
    const bool vBar = viewport.isVerticalScrollBarShown();
    const bool hBarTop = hBar && !viewport.isHorizontalScrollbarAtBottom();
    const bool hBarBottom = hBar && viewport.isHorizontalScrollbarAtBottom();
    const bool vBarLeft = vBar && !viewport.isVerticalScrollbarOnTheRight();
    const bool vBarRight = vBar && viewport.isVerticalScrollbarOnTheRight();
    const int vx = static_cast<int>(hbar.getCurrentRangeStart());
    const int vy = static_cast<int>(vbar.getCurrentRangeStart());
    // Scaled from the declared values each time, so truncation never accumulates. With a declared
    // x of 100, scale 1.5 and a scroll start of 30, a top header lands at 150 - 30 = 120.
    const int sx = static_cast<int>(s * static_cast<float>(mDesignX));
    const int sy = static_cast<int>(s * static_cast<float>(mDesignY));
    int x = sx;
    int y = sy;
    switch (mFixedEdge)
    {
    case kTop:
        x = sx - vx;
        // A bar shown on the pinned edge takes its thickness t there, so the strip sits beside it
        // instead of under it.
        y = hBarTop ? t : sy;
        break;
    case kBottom:
        x = sx - vx;
        y = hBarBottom ? sy - t : sy;
        break;
    case kLeft:
        y = sy - vy;
        x = vBarLeft ? t : sx;
        break;
    case kRight:
        y = sy - vy;
        x = vBarRight ? sx - t : sx;
        break;
    default:
        break;
    }
    setBounds(x, y, static_cast<int>(s * static_cast<float>(mDesignWidth)),
              static_cast<int>(s * static_cast<float>(mDesignHeight)));
}

} // namespace Corvane::JuceCorvaneLib
