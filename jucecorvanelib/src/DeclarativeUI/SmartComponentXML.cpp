// Reading an element's shared attributes from its GUI XML element, the flex-item attributes,
// the element's own look-and-feel and the copy of drawables by type.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/graphics/DrawableImage.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
// Turns one GUI XML element, together with its style node, into the settings, bounds and drawables
// of a SmartComponent. GetSmartComponentAttribute runs the steps of XmlAttributeSteps in a fixed
// order: position, size, checks and bounds come first, then what is measured against those bounds.
// The steps share the constants table of SShared, both reading it and writing variables such as
// PW, FILL and THIS_W into it, so the order decides what an expression can refer to. Input that
// breaks a rule ends the read with a CException. Creating a look-and-feel from XML and copying
// drawables by concrete type are separate helpers.
constexpr const char* kLocation = "jucecorvanelib/src/DeclarativeUI/SmartComponent";
// The largest finite float, given as the upper limit when a float attribute is read, so the limit
// is that of the type itself.
constexpr float kFloatMax = 3.4028235e38f;

// Being noreturn, it lets callers use a pointer or value right after a failed test without an else
// branch. The line is passed in because __LINE__ has to expand at the caller to tell the failures
// apart.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

std::string Number(double value)
{
    // With %f the largest double takes 309 digits, a point and 6 decimals, 317 characters with a
    // sign, so 512 holds any double without cutting it.
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Looks a variable up without inserting it, as operator[] would do, and gives 0 for an absent one.
// An element with no PXE in the table is therefore placed as if its previous sibling ended at 0.
double Variable(const ConstantsTable& variables, const char* name)
{
    const auto it = variables.find(name);
    return it != variables.end() ? it->second : 0.0;
}

/// A coordinate or size must fit an int before it is truncated to one.
void CheckIntRange(double value, const char* attribute, const std::string& name, int line)
{
    // The test is written as a negated "inside" rather than as two "outside" comparisons because
    // each comparison with NaN is false: this way NaN fails too.
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        Fail("Value of " + std::string(attribute) + " out of range for component " + name + " (" + attribute + "=" +
                 Number(value) + ")",
             line);
}
} // namespace

/// What the reader of one element needs at hand.
struct SmartComponent::XmlAttributeReader
{
    // Both nodes are borrowed and must outlive the reader. The element must not be null, since
    // ReadExtraDrawables dereferences it; the style is tested for null before
    // SetLookAndFeelFromXML uses it.
    const XmlNode* element;
    const XmlNode* style;
    SShared& shared;
    std::string name;

    const XmlAttribute* Find(std::string_view attribute) const { return FindAttribute(attribute, element, style); }
    // Evaluates against the constants table as it stands at the moment of the call. The same text
    // can thus give different results in different steps: FILL is the horizontal room while w is
    // read and the vertical room while h is read.
    double Evaluate(const XmlAttribute* attribute) const
    {
        return ArithmeticExpression::Evaluate(AttributeText(attribute), shared.mDoubleConstants);
    }
    // Substitutes constants in the text but does no arithmetic, so it suits names, paths and
    // keywords; numbers go through Evaluate, Int or Float.
    std::string Expand(const XmlAttribute* attribute) const { return shared.SubstituteConstants(AttributeText(attribute)); }
    bool Bool(const XmlAttribute* attribute) const { return GetBoolAttribute(attribute, name); }
    bool BoolOrConstant(const XmlAttribute* attribute) const
    {
        return GetBoolAttributeOrConstant(attribute, name, shared.mDoubleConstants);
    }
    /// BoolOrConstant of the named attribute, or the fallback when it is absent.
    bool BoolOrConstant(std::string_view attribute, bool fallback) const
    {
        const XmlAttribute* a = Find(attribute);
        return a != nullptr ? BoolOrConstant(a) : fallback;
    }
    int Int(std::string_view attribute, int fallback) const
    {
        return XMLUtils::GetAttributeInt(attribute, element, style, fallback, shared.mDoubleConstants, INT_MAX);
    }
    float Float(std::string_view attribute, float fallback) const
    {
        return XMLUtils::GetFloatAttributeWithMax(attribute, element, style, fallback, shared.mDoubleConstants,
                                                  kFloatMax);
    }
    /// "Attribute (<a>) required not defined", led by the component's name when it has one.
    [[noreturn]] void Required(const char* attribute, int line) const
    {
        Fail(MissingAttributeMessage(attribute, name), line);
    }
};

// Fills a local item and assigns it to mFlexItem at the very end, so a value that throws leaves
// the former item whole. GetSmartComponentAttribute calls it after SetParentVariables, which lets
// these values refer to PW and PH.
void SmartComponent::ReadFlexItemAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    // The cast also gives null when there is no parent. Outside a flex container the attributes
    // are not read at all, so even a wrong align-self keyword goes unreported there.
    if (dynamic_cast<IFlexContainer*>(getParentComponent()) == nullptr)
        return;
    const XmlAttributeReader r{element, style, shared, getName().toStdString()};
    FlexItemAttributes item;
    item.mOrder = r.Int("flex-order", 0);
    item.mFlex = r.Int("flex", -1);
    item.mMinWidth = r.Int("min-width", 0);
    item.mMaxWidth = r.Int("max-width", -1);
    item.mMinHeight = r.Int("min-height", 0);
    item.mMaxHeight = r.Int("max-height", -1);
    item.mMarginLeft = r.Int("flex-margin-left", 0);
    item.mMarginRight = r.Int("flex-margin-right", 0);
    item.mMarginTop = r.Int("flex-margin-top", 0);
    item.mMarginBottom = r.Int("flex-margin-bottom", 0);
    item.mForceScaleResize = r.BoolOrConstant("force-scale-resize", true);
    const XmlAttribute* align = r.Find("align-self");
    const std::string keyword = align != nullptr ? r.Expand(align) : std::string("auto-align");
    // The position in this table is the stored value: "center" gives 3, and an absent align-self
    // gives 0 through "auto-align". Reordering the entries changes the meaning of mAlignSelf for
    // whoever reads it.
    static const char* const keywords[] = {"auto-align", "flex-start", "flex-end", "center", "stretch"};
    const auto found = std::find_if(std::begin(keywords), std::end(keywords),
                                    [&](const char* k) { return keyword == k; });
    if (found == std::end(keywords))
        Fail(r.name + ": '" + keyword + "' doesn't exist.", __LINE__);
    item.mAlignSelf = static_cast<int>(found - std::begin(keywords));
    mFlexItem = item;
}

/// The steps of GetSmartComponentAttribute, in their order, over what they pass on: the
/// position and size as they are worked out, then the bounds.
struct SmartComponent::XmlAttributeSteps
{
    SmartComponent& c;
    SShared& shared;
    // An alias of shared.mDoubleConstants, not a copy: what a step writes here is seen at once by
    // r.Evaluate, and stays for the elements read later unless it is erased or overwritten.
    ConstantsTable& vars;
    const XmlAttributeReader r;
    // Refers to r.name, so r has to be declared before it: members are initialised in the order of
    // declaration.
    const std::string& name;
    juce::Component* parent;

    // Positions and sizes stay doubles until ApplyBounds, so that the checks see the unrounded
    // values. A -1 stands for "not worked out yet" and is what makes ReadPosition and ReadSize ask
    // for the missing attribute.
    double x = -1;
    double y = -1;
    double width = -1;
    double height = -1;
    // The size that 'scale' takes its proportions from. It is kept apart from width and height
    // because ReadPosition can replace those with the previous sibling's size.
    double imageW = -1;
    double imageH = -1;
    const XmlAttribute* offsetX = nullptr;
    const XmlAttribute* offsetY = nullptr;
    bool centredX = false;
    bool centredY = false;
    int W = 0;
    int H = 0;
    juce::Rectangle<float> area;
    // Set by ReadPaintRegions and looked at again by ReadVisibilityAndClipping, which refuses
    // clip-children next to it; the two steps must keep that order.
    const XmlAttribute* excluded = nullptr;

    XmlAttributeSteps(const XmlNode* element, SmartComponent& component, SShared& s)
        : c(component), shared(s), vars(s.mDoubleConstants),
          r{element, s.GetStyleNode(element), s, component.getName().toStdString()}, name(r.name),
          parent(component.getParentComponent())
    {
    }

    /// The parent's size and the previous sibling's edges and centres.
    void SetParentVariables()
    {
        if (parent == nullptr)
            return;
        vars["PW"] = parent->getWidth();
        vars["PH"] = parent->getHeight();
        auto* smartParent = dynamic_cast<SmartComponent*>(parent);
        if (smartParent != nullptr && smartParent->GetNumChildRecords() > 0)
        {
            const SmartComponent* previous = smartParent->GetChild(smartParent->GetLastChildName(), false);
            if (previous == nullptr)
                Fail("Error when getting previous component of component " + name, __LINE__);
            const juce::Rectangle<int> b = previous->getBounds();
            vars["PXB"] = b.getX();
            vars["PXE"] = b.getRight();
            // Integer division drops the half pixel: a sibling at x 10 with a width of 25 has its
            // centre at 10 + 12 = 22.
            vars["PXC"] = b.getX() + b.getWidth() / 2;
            vars["PYB"] = b.getY();
            vars["PYE"] = b.getBottom();
            vars["PYC"] = b.getY() + b.getHeight() / 2;
        }
    }

    /// The background image and the initial size: the image's, else the component's.
    void ReadBackgroundImage()
    {
        if (const XmlAttribute* bg = r.Find("bg-image"))
        {
            const std::string image = r.Expand(bg);
            if (!c.SetImagePath("bg-image", image, true))
                Fail("Can't find background image " + std::string(AttributeText(bg)) + " for component " + name, __LINE__);
            c.SetSizeFromImage(image);
            // The normal image doubles as the hover image, so hovering does not blank the
            // background. ReadMouseAndImageOptions runs later and replaces it when the element
            // names a hover image.
            c.SetImagePath("bg-image-hover", image, true);
            if (image.size() >= 4 && image.compare(image.size() - 4, 4, ".svg") == 0)
            {
                // A drawing has no pixel size, so the bounds of its shapes are used. If none is
                // found, width and height keep their -1 and the element must give w and h itself,
                // unless an offset supplies the sibling's size.
                if (juce::Drawable* drawing = CorvaneImageManager::GetInstance().GetDrawable(image))
                {
                    const juce::Rectangle<float> bounds = drawing->getDrawableBounds();
                    width = bounds.getWidth();
                    height = bounds.getHeight();
                }
            }
            else
            {
                int w = 0, h = 0;
                if (c.GetImageSize("bg-image", w, h))
                {
                    width = w;
                    height = h;
                }
            }
        }
        else
        {
            // A component that has no size yet gives 0 here, not -1. Leaving out w or h then ends
            // in the "negative or null" failure of ReadSize instead of the missing-attribute one.
            width = c.getWidth();
            height = c.getHeight();
        }
        imageW = width;
        imageH = height;
    }

    /// Placement after the previous sibling, then the explicit or centred position.
    void ReadPosition()
    {
        offsetX = r.Find("offset-x");
        offsetY = r.Find("offset-y");
        if (offsetX != nullptr)
            x = Variable(vars, "PXE") + r.Evaluate(offsetX);
        if (offsetY != nullptr)
            y = Variable(vars, "PYE") + r.Evaluate(offsetY);
        // One offset is enough to follow the sibling: the other axis lines up with the sibling's
        // start and the size is copied from it. With a sibling spanning 10 to 110 across and
        // starting at y 20, offset-x="5" gives x = 115, y = 20 and a width of 100. ReadSize still
        // lets w and h override the copied size.
        if (offsetX != nullptr || offsetY != nullptr)
        {
            if (offsetX == nullptr)
                x = Variable(vars, "PXB");
            if (offsetY == nullptr)
                y = Variable(vars, "PYB");
            width = Variable(vars, "PXE") - Variable(vars, "PXB");
            height = Variable(vars, "PYE") - Variable(vars, "PYB");
        }

        const XmlAttribute* ax = r.Find("x");
        const XmlAttribute* ay = r.Find("y");
        const XmlAttribute* centerX = r.Find("center-x");
        const XmlAttribute* centerY = r.Find("center-y");
        centredX = centerX != nullptr && offsetX == nullptr && ax == nullptr;
        centredY = centerY != nullptr && offsetY == nullptr && ay == nullptr;
        if (centredX)
            x = r.Evaluate(centerX);
        if (centredY)
            y = r.Evaluate(centerY);
        if (ax == nullptr && x == -1)
            r.Required("x", __LINE__);
        if (ax != nullptr)
            x = r.Evaluate(ax);
        if (ay == nullptr && y == -1)
            r.Required("y", __LINE__);
        if (ay != nullptr)
            y = r.Evaluate(ay);
    }

    /// 'scale' deduces a side from the image's proportions.
    void RequireImageSize(int line) const
    {
        if (!(imageW > 0 && imageH > 0))
            Fail(name + ": 'scale' is available only when using an image to deduce the size.", line);
    }

    /// The size ("FILL" is the room left in the parent), then a centred position's origin.
    void ReadSize()
    {
        const double pw = Variable(vars, "PW");
        const double ph = Variable(vars, "PH");
        // For a centred element x is the centre, and the widest box that fits reaches equally far
        // to both sides. With PW 300 and a centre at 100, FILL is 2 * min(100, 200) = 200, which
        // spans 0 to 200.
        vars["FILL"] = centredX ? 2 * std::min(x, pw - x) : pw - x;
        const XmlAttribute* aw = r.Find("w");
        bool scaledWidth = false;
        if (width == -1 && aw == nullptr)
            r.Required("w", __LINE__);
        if (aw != nullptr)
        {
            // The keyword is compared with the text as written, before constants are substituted.
            if (AttributeText(aw) == "scale")
                scaledWidth = true;
            else
                width = r.Evaluate(aw);
        }
        // FILL changes its meaning here, from the horizontal to the vertical room, and must do so
        // after w is evaluated and before h is. The vertical value is the one later steps find in
        // the table.
        vars["FILL"] = centredY ? 2 * std::min(y, ph - y) : ph - y;
        const XmlAttribute* ah = r.Find("h");
        if (height == -1 && ah == nullptr)
            r.Required("h", __LINE__);
        if (ah != nullptr)
        {
            if (AttributeText(ah) != "scale")
                height = r.Evaluate(ah);
            else
            {
                RequireImageSize(__LINE__);
                if (scaledWidth)
                    Fail(name + ": can't use 'scale' for both w and h.", __LINE__);
                height = width * imageH / imageW;
            }
        }
        // The height is checked before it is used to scale the width. The negated comparison makes
        // NaN fail as well.
        if (!(height > 0))
            Fail("Height is negative or null for component " + name + " (h=" + Number(height) + ")", __LINE__);
        if (scaledWidth)
        {
            RequireImageSize(__LINE__);
            width = height * imageW / imageH;
        }
        if (!(width > 0))
            Fail("Width is negative or null for component " + name + " (w=" + Number(width) + ")", __LINE__);
        // The centre becomes the origin last, once the size is final: a centre at 100 with a width
        // of 200 gives x = 0. Moving this up would break FILL, which needs the centre.
        if (centredX)
            x -= width * 0.5;
        if (centredY)
            y -= height * 0.5;
    }

    /// The bounds flags and the layout mode.
    void ReadLayoutFlags()
    {
        if (const XmlAttribute* a = r.Find("check-bounds"))
            c.mCheckBounds = r.Bool(a);
        if (const XmlAttribute* a = r.Find("should-save-bounds"))
            c.SetShouldSaveBounds(r.Bool(a));

        const XmlAttribute* resizing = r.Find("is-resizing");
        const XmlAttribute* usingScale = r.Find("using-scale");
        const XmlAttribute* desktopScale = r.Find("using-desktop-scale");
        // With none of the three attributes present the layout mode is left as it was. One that is
        // present but off still sets a mode: is-resizing="0" alone gives kLayoutNone.
        if (resizing != nullptr || usingScale != nullptr || desktopScale != nullptr)
        {
            const bool scaled = usingScale != nullptr && r.BoolOrConstant(usingScale);
            const bool desktop = desktopScale != nullptr && r.Bool(desktopScale);
            if (scaled && desktop)
                Fail(name + ": Can't use both 'using-scale' and 'using-desktop-scale'", __LINE__);
            const bool relative = resizing != nullptr && r.Evaluate(resizing) > 0;
            // The scaled modes win over is-resizing, so an element with both using-scale and
            // is-resizing on becomes kLayoutScaled.
            c.SetLayoutMode(scaled ? kLayoutScaled : desktop ? kLayoutDesktopScaled : relative ? kLayoutRelative : kLayoutNone);
        }
        if (const XmlAttribute* a = r.Find("save-buffer-to-image"))
            c.setBufferedToImage(r.Bool(a));
        if (const XmlAttribute* a = r.Find("is-opaque"))
            c.setOpaque(r.Bool(a));
    }

    /// Every value must fit an int before the truncation (a huge or NaN expression otherwise
    /// slips through as undefined behaviour when the bounds check is off); with the check on,
    /// the element must lie inside its parent.
    void CheckBounds() const
    {
        CheckIntRange(x, "x", name, __LINE__);
        CheckIntRange(y, "y", name, __LINE__);
        CheckIntRange(width, "w", name, __LINE__);
        CheckIntRange(height, "h", name, __LINE__);
        // The far edges are checked too, because two values that fit can have a sum that doesn't:
        // x and w of 2000000000 each give 4000000000, beyond INT_MAX.
        CheckIntRange(x + width, "x + w", name, __LINE__);
        CheckIntRange(y + height, "y + h", name, __LINE__);
        // Both the shared switch and the element's own must be on. The comparisons use the
        // untruncated values, so in a parent 100 wide x = 0.5 with w = 100 fails at 100.5,
        // although the truncated box would fit.
        if (shared.mCheckBounds && c.mCheckBounds && parent != nullptr)
        {
            const std::string parentName = parent->getName().toStdString();
            if (x < 0)
                Fail("Position X is negative for component " + name + " (x=" + Number(x) + ")", __LINE__);
            if (y < 0)
                Fail("Position Y is negative for component " + name + " (y=" + Number(y) + ")", __LINE__);
            if (x + width > parent->getWidth())
                Fail("Horizontal Bounds Failure: " + name + " (x:" + Number(x) + ",w:" + Number(width) +
                         ",right:" + Number(x + width) + ")" + " Parent : " + parentName +
                         " (w:" + std::to_string(parent->getWidth()) + ")" + "\n",
                     __LINE__);
            if (y + height > parent->getHeight())
                Fail("Vertical Bounds Failure: " + name + " (y:" + Number(y) + ",h:" + Number(height) +
                         ",bot:" + Number(y + height) + ")" + " Parent : " + parentName +
                         " (h:" + std::to_string(parent->getHeight()) + ")" + "\n",
                     __LINE__);
        }
    }

    // The casts are defined because CheckBounds has already refused NaN and values outside the int
    // range. Each value is truncated on its own: x = 10.6 and w = 20.6 become 10 and 20.
    void ApplyBounds()
    {
        const juce::Rectangle<int> bounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                          static_cast<int>(height));
        // Stored before setBounds because JUCE calls moved() and resized() from inside it, and
        // code run from there should find the new XML bounds.
        c.mXmlBounds = bounds;
        c.setBounds(bounds);
        W = bounds.getWidth();
        H = bounds.getHeight();
        // Lets the expressions of the following steps refer to the element's size;
        // ReadOwnLookAndAttributes takes both out again.
        vars["THIS_W"] = W;
        vars["THIS_H"] = H;
    }

    /// The drawables of the normal, hover and disabled states.
    void ReadStateDrawables()
    {
        // The area starts at 0,0 because drawables work in the component's own coordinates.
        // ReadExtraDrawables uses the same rectangle, so this step must come before it.
        area = juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H));
        c.ADrawable::SetArea(area);
        // The drawable covers the whole element, as fractions, so that it follows every layout;
        // with no bounds at all it would paint nothing.
        c.ADrawable::SetBounds(area);
        // One set of attributes serves three drawables, told apart by prefix: none for the normal
        // state, "hover-" and "disable-" for the others. Those two are set up just when an
        // attribute with their prefix exists.
        c.ADrawable::InitFromXML(r.element, r.style, shared, "", false);
        if (HasAttributeWithPrefix("hover-", r.element, r.style))
        {
            c.mHoverDrawable.InitFromXML(r.element, r.style, shared, "hover-", false);
            c.SetRepaintOnMouseActivity(true);
        }
        if (HasAttributeWithPrefix("disable-", r.element, r.style))
            c.mDisabledDrawable.InitFromXML(r.element, r.style, shared, "disable-", false);
    }

    /// The excluded region and the extension of the painting bounds, as fractions of the size.
    void ReadPaintRegions()
    {
        excluded = r.Find("excluded-region");
        if (excluded != nullptr)
        {
            const std::vector<std::string> parts = SplitString(r.Expand(excluded), ",");
            if (parts.size() != 4)
                Fail("Excluded region must explicit x, y, w & h coordinates for component " + name, __LINE__);
            // The size is evaluated before the position because "c" centres the region and needs
            // it. In a 200 by 100 element, "c,10,100,20" gives ex = (200 - 100) / 2 = 50 and is
            // stored as the fractions 0.25, 0.1, 0.5 and 0.2.
            const double ew = ArithmeticExpression::Evaluate(parts[2], vars);
            const double eh = ArithmeticExpression::Evaluate(parts[3], vars);
            const double ex = parts[0] == "c" ? (W - ew) * 0.5 : ArithmeticExpression::Evaluate(parts[0], vars);
            const double ey = parts[1] == "c" ? (H - eh) * 0.5 : ArithmeticExpression::Evaluate(parts[1], vars);
            c.SetExcludedRegion({static_cast<float>(ex / W), static_cast<float>(ey / H), static_cast<float>(ew / W),
                                 static_cast<float>(eh / H)});
        }
        const std::vector<std::string> extension = shared.GetStringListAttribute("extend-painting-bounds-by", r.element,
                                                                                 r.style, ",");
        if (!extension.empty())
        {
            if (extension.size() != 4)
                Fail("Extended painting bounds must explicit l, t, r & b offsets for component " + name, __LINE__);
            double v[4];
            for (std::size_t i = 0; i < 4; ++i)
                v[i] = ArithmeticExpression::Evaluate(extension[i], vars);
            // The offsets become a rectangle relative to the element, with the left and top growth
            // added back into the size. For 200 by 100, "10,5,10,5" gives -0.05, -0.05, 1.1 and
            // 1.1.
            c.SetPaintingExtension({-v[0] / W, -v[1] / H, 1 + (v[0] + v[2]) / W, 1 + (v[1] + v[3]) / H});
        }
    }

    /// The mouse hit rules, the hover image and the background image's corners and margins.
    void ReadMouseAndImageOptions()
    {
        if (const XmlAttribute* a = r.Find("alpha-hit-test"))
            c.mAlphaHitTest = r.Bool(a);
        // Read as a plain number, without constants or arithmetic; atof gives 0 for text that
        // isn't a number. The copy into a std::string supplies the terminating zero that atof
        // needs.
        if (const XmlAttribute* a = r.Find("alpha-hit-test-threshold"))
            c.mAlphaHitTestThreshold = static_cast<float>(std::atof(std::string(AttributeText(a)).c_str()));
        // Acts just when the attribute is there and false; otherwise the component keeps its
        // present mouse setting and allow-click-on-children is not consulted.
        if (const XmlAttribute* a = r.Find("intercept-mouse"); a != nullptr && !r.BoolOrConstant(a))
            c.setInterceptsMouseClicks(false, r.BoolOrConstant("allow-click-on-children", false));

        // Two spellings are accepted, and hover-bg-image wins when both are present.
        const XmlAttribute* hoverImage = r.Find("hover-bg-image");
        if (hoverImage == nullptr)
            hoverImage = r.Find("bg-image-hover");
        if (hoverImage != nullptr && !c.SetImagePath("bg-image-hover", r.Expand(hoverImage), true))
            Fail("Can't find background image hover " + std::string(AttributeText(hoverImage)) + " for component " + name,
                 __LINE__);

        c.mImageCorners = r.BoolOrConstant("bg-image-corners", false);
        // A margin as large as the element or larger is ignored and the former one stays: with W =
        // 40, 39 is taken and 40 is not.
        if (const float mx = r.Float("bg-image-margin-x", 0.0f); mx < W)
            c.mImageMarginX = mx;
        if (const float my = r.Float("bg-image-margin-y", 0.0f); my < H)
            c.mImageMarginY = my;
    }

    /// The state colours, the enablement, the link and the rotation.
    void ReadColoursAndStates()
    {
        // Calls the setter just when the attribute exists, so an absent colour leaves what is
        // already there. As ReadStateDrawables has set up the drawables by now, a colour given
        // here overrides theirs.
        const auto colour = [&](const char* attribute, const std::function<void(juce::Colour)>& apply) {
            if (const XmlAttribute* a = r.Find(attribute))
                apply(GetColourFromAttribute(a, shared));
        };
        colour("hover-color", [&](juce::Colour v) { c.mHoverDrawable.SetBackgroundColour(v); });
        colour("bg-disable-color", [&](juce::Colour v) { c.mDisabledDrawable.SetBackgroundColour(v); });
        colour("text-disable-color", [&](juce::Colour v) { c.mDisabledDrawable.SetTextColour(v); });
        colour("border-disable-color", [&](juce::Colour v) { c.mDisabledDrawable.SetBorderColour(v); });
        colour("disable-color", [&](juce::Colour v) { c.mDisabledColour = v; });
        colour("opengl-overlay-color", [&](juce::Colour v) { c.mOpenGLOverlayColour = v; });

        // Sets the state both ways, so disable="0" enables the component. The hosted rule in
        // ReadVisibilityAndClipping comes later and can still disable it.
        if (const XmlAttribute* a = r.Find("disable"))
            c.setEnabled(!ReadBoolExpression(a, name, vars, shared.mStringConstants,
                                             shared.mParsedConstantReferences));
        if (const XmlAttribute* a = r.Find("react-to-mouse-when-disabled"))
            c.mReactWhenDisabled = r.BoolOrConstant(a);
        if (const XmlAttribute* a = r.Find("url"))
            c.SetUrl(r.Expand(a));
        c.SetRotation(r.Float("rotate", 0.0f));
    }

    void ReadTooltip()
    {
        if (const XmlAttribute* a = r.Find("tooltip"))
            c.mTooltip = r.Expand(a);
        // From here the delay, offsets and side are written on each read, falling back to these
        // defaults, whereas an absent tooltip or tooltip-container leaves its field alone.
        c.mTooltipDelayMs = r.Int("tooltip-delay-ms", 350);
        c.mTooltipOffsetX = r.Int("tooltip-offset-x", 1);
        c.mTooltipOffsetXLeft = r.Int("tooltip-offset-x-left", 1);
        c.mTooltipOffsetY = r.Int("tooltip-offset-y", 1);
        c.mTooltipOnLeft = r.BoolOrConstant("tooltip-on-left", false);
        if (const XmlAttribute* a = r.Find("tooltip-container"))
        {
            const std::string container = r.Expand(a);
            // The container is looked up by name now, so it must already be registered in
            // shared.mComponents; an element registered later can't be named here.
            const auto it = shared.mComponents.find(container);
            if (it == shared.mComponents.end() || it->second == nullptr)
                Fail("The tooltip container " + container + " has not been found.", __LINE__);
            c.mTooltipContainer = it->second;
        }
    }

    /// Hiding, clipping, the click order, the hosted-only rules and the background noise.
    void ReadVisibilityAndClipping()
    {
        if (const XmlAttribute* a = r.Find("hide"); a != nullptr && r.Evaluate(a) > 0)
            c.CloseComponent();

        const XmlAttribute* clip = r.Find("clip-children");
        if (clip != nullptr && r.Bool(clip))
        {
            if (excluded != nullptr)
                Fail(name + ": excluded-region and clip-children are incompatible", __LINE__);
            const XmlAttribute* inside = r.Find("clip-inside-borders");
            c.SetClipChildren(true, inside != nullptr && r.Bool(inside));
        }
        else if (c.mClipChildren)
            c.SetClipChildren(false, c.mClipInsideBorders);

        const XmlAttribute* front = r.Find("bring-to-front-on-click");
        c.setBroughtToFrontOnMouseClick(front != nullptr && r.Bool(front));

        // These rules can close or disable a component but never open or enable one, so they add
        // to what hide and disable have already done.
        if (shared.mIsHosted)
        {
            if (const XmlAttribute* a = r.Find("hide-if-hosted"); a != nullptr && r.Bool(a))
                c.CloseComponent();
            if (const XmlAttribute* a = r.Find("disable-if-hosted"); a != nullptr && r.Bool(a))
                c.setEnabled(false);
        }

        if (r.BoolOrConstant("bg-noise", false))
        {
            // The texture is a required attribute, but just for elements that switch the noise on.
            c.SetImagePath("bg-noise-texture", shared.GetRequiredAttribute("bg-noise-texture", r.element, r.style, name),
                           true);
            c.SetNoise(true, r.Float("bg-noise-alpha", 1.0f));
        }
    }

    /// The height fitted to a multi-line text, or the width to a one-line text.
    void ReadTextFitting()
    {
        const bool fitHeight = r.BoolOrConstant("fit-height-to-text", false);
        const bool fitWidth = r.BoolOrConstant("fit-width-to-text", false);
        if (fitHeight)
        {
            if (fitWidth)
                Fail(name + ": fit-height-to-text and fit-width-to-text are incompatible", __LINE__);
            if (c.Text().GetEllipsize())
                Fail(name + ": fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"", __LINE__);
            c.SetFitHeightToText(true);
            // On text that isn't multi-line just the flag is set: no padding is read and the
            // height isn't fitted here.
            if (c.Text().GetLayoutMode() == TextDrawable::kMultiLine)
            {
                c.SetTextPadding(r.Int("padding-for-fit-to-text", 0));
                c.FitHeightToText(c.GetText(), 0);
            }
        }
        else if (fitWidth)
        {
            if (c.Text().GetLayoutMode() == TextDrawable::kMultiLine)
                Fail(name + ": fit-width-to-text and text-multiline are incompatible", __LINE__);
            c.SetFitWidthToText(true);
            c.SetTextPadding(r.Int("padding-for-fit-to-text", 0));
            c.FitWidthToText();
        }
    }

    void ReadPopupPosition()
    {
        const XmlAttribute* a = r.Find("popup-position");
        if (a == nullptr)
            return;
        const std::string text = r.Expand(a);
        // Text that is empty after substitution counts as no position, so a constant can switch
        // the attribute off without causing the two-part failure below.
        if (text.empty())
            return;
        const std::vector<std::string> parts = SplitString(text, ",");
        if (parts.size() != 2)
            Fail("Poupup position must be defined as a string \"x,y\" for component " + name, __LINE__);
        int position[2] = {0, 0};
        for (int i = 0; i < 2; ++i)
        {
            const std::string& part = parts[static_cast<std::size_t>(i)];
            const long value = IsIntegerText(part) ? std::strtol(part.c_str(), nullptr, 10) : LONG_MAX;
            if (value < INT_MIN || value > INT_MAX)
                Fail("x and y position for popup must be integers for component " + name, __LINE__);
            position[i] = static_cast<int>(value);
        }
        c.SetPopupPosition({position[0], position[1]});
    }

    /// The look-and-feel, the effects and the element class's own attributes, which still see
    /// the element's size as THIS_W and THIS_H.
    void ReadOwnLookAndAttributes()
    {
        // The look-and-feel goes in first, so the effects and the class's own attributes are read
        // with it already in place.
        SetLookAndFeelFromXML(c, r.element, r.style, shared);
        if (auto effects = ComponentFXStack::InitFromXML(c, r.element, r.style, shared))
            c.SetEffects(std::move(effects));
        c.ReadOwnAttributes(r.element, r.style, shared);
        // The table is shared between elements: left in, these sizes could be picked up by the
        // expressions of another one.
        vars.erase("THIS_W");
        vars.erase("THIS_H");
    }

    /// Extra drawables, laid out over this component.
    void ReadExtraDrawables()
    {
        // Just the element itself is searched for a graphics node, not its style, unlike the
        // look-and-feel.
        const XmlNode* graphics = r.element->first_node("graphics");
        if (graphics == nullptr)
            return;
        // For the drawables this component plays the parent, so PW and PH become its own size. The
        // sibling variables and FILL described its place in the real parent and would mislead
        // here. Nothing is restored afterwards; SetParentVariables writes PW and PH anew for the
        // next element that has a parent.
        vars["PW"] = W;
        vars["PH"] = H;
        for (const char* v : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
            vars.erase(v);
        for (const XmlNode* child = graphics->first_node(); child != nullptr; child = child->next_sibling())
        {
            // Comments and text between the elements are nodes too in rapidxml and are passed
            // over.
            if (child->type() != rapidxml::node_element)
                continue;
            const XmlNode* childStyle = shared.GetStyleNode(child);
            const XmlAttribute* title = child->first_attribute("title");
            if (title == nullptr)
                Fail(MissingAttributeMessage("title"), __LINE__);
            const std::string drawableName = shared.SubstituteConstants(AttributeText(title));
            // Built with the explicit length because rapidxml names need not be zero-terminated.
            const std::string_view kind(child->name(), child->name_size());
            std::unique_ptr<IDrawable> drawable;
            if (kind == "drawable")
                drawable = std::make_unique<ADrawable>();
            else if (kind == "line")
                drawable = std::make_unique<DrawableLine>();
            else if (kind == "drawable-image")
                drawable = std::make_unique<DrawableImage>();
            else
                throw CException(
                    "Unknown drawable type : " + std::string(kind) + " for drawable " + drawableName,
                    "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetSmartComponentAttribute",
                    __LINE__);
            drawable->SetName(drawableName);
            // Name and area are set before InitFromXML, so they are already there while the
            // drawable reads its attributes. Afterwards the component takes ownership.
            drawable->SetArea(area);
            drawable->InitFromXML(child, childStyle, shared, "", true);
            c.AddExtraDrawable(std::move(drawable));
        }
    }
};

// The component needs its name and parent beforehand, as the steps take both when they are
// constructed. Without a parent the flex attributes and the check against the parent's size are
// skipped. A failure throws out of the sequence with no rollback, so the component keeps what the
// earlier steps have set.
void SmartComponent::GetSmartComponentAttribute(const XmlNode* element, SmartComponent& c, SShared& shared)
{
    XmlAttributeSteps steps(element, c, shared);
    steps.SetParentVariables();
    c.ReadFlexItemAttributes(element, steps.r.style, shared);
    steps.ReadBackgroundImage();
    steps.ReadPosition();
    steps.ReadSize();
    steps.ReadLayoutFlags();
    steps.CheckBounds();
    steps.ApplyBounds();
    steps.ReadStateDrawables();
    steps.ReadPaintRegions();
    steps.ReadMouseAndImageOptions();
    steps.ReadColoursAndStates();
    steps.ReadTooltip();
    steps.ReadVisibilityAndClipping();
    steps.ReadTextFitting();
    steps.ReadPopupPosition();
    steps.ReadOwnLookAndAttributes();
    steps.ReadExtraDrawables();
}

// A lookandfeel node in the element replaces the style's one entirely; the two are not merged.
// With neither, the component keeps the look-and-feel it has.
void SmartComponent::SetLookAndFeelFromXML(SmartComponent& component, const XmlNode* element, const XmlNode* style,
                                           SShared& shared)
{
    const XmlNode* node = element != nullptr ? element->first_node("lookandfeel") : nullptr;
    if (node == nullptr && style != nullptr)
        node = style->first_node("lookandfeel");
    if (node == nullptr)
        return;
    // getLookAndFeel: the component's own, else the nearest ancestor's, else the default.
    auto lookAndFeel = std::make_unique<BaseLookAndFeel>(component.getName().toStdString(), component.getLookAndFeel());
    // Read before anything is swapped, so if this throws the component still has its former
    // look-and-feel.
    lookAndFeel->InitFromXML(node, shared);
    // The new one is in place before the one it replaces goes.
    std::unique_ptr<BaseLookAndFeel> previous = std::move(component.mOwnLookAndFeel);
    component.mOwnLookAndFeel = std::move(lookAndFeel);
    // Until this call the component still points at the former object, which the local "previous"
    // keeps alive. It is destroyed on leaving the function, after the switch.
    if (&component.getLookAndFeel() != component.mOwnLookAndFeel.get())
        component.setLookAndFeel(component.mOwnLookAndFeel.get());
}

// Returns a new drawable owned by the caller, or null for a null source. A type that matches none
// of the casts throws instead of being dropped silently.
std::unique_ptr<IDrawable> SmartComponent::CopyDrawable(const IDrawable* source)
{
    if (source == nullptr)
        return nullptr;
    // Must be tested before ADrawable: a DrawableImage is an ADrawable as well, and the next
    // branch would copy just that part and lose the image name. A source of another class derived
    // from ADrawable does come back as a plain ADrawable.
    if (const auto* image = dynamic_cast<const DrawableImage*>(source))
        return std::make_unique<DrawableImage>(static_cast<const ADrawable&>(*image), image->GetImageName());
    if (const auto* composite = dynamic_cast<const ADrawable*>(source))
        return std::make_unique<ADrawable>(*composite);
    if (const auto* line = dynamic_cast<const DrawableLine*>(source))
        return std::make_unique<DrawableLine>(*line);
    throw CException("Can't copy drawable " + source->GetName() + ": Unknown drawable type.",
                     "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::CopyDrawable", 2935);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
