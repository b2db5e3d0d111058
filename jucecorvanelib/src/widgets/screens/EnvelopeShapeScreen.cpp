/*
 * Draws an envelope curve whose heights come from Level, and lets a vertical drag edit it.
 * Parameter changes update mShape or mAmount and a layout updates the margins; both mark the
 * geometry dirty, and Rebuild runs lazily from RenderOpenGL or GetCurve. A drag does not touch the
 * curve directly: it writes the env-param-cont parameter, while the picture follows env-param and
 * env-type through UpdateViewFromModel.
 */
#include "jucecorvanelib/src/widgets/screens/EnvelopeShapeScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/filterScreen/ScreenDrag.h"

#include "basictools/common/CException.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// The positions have to match kEnvType, kEnvParam and kEnvParamCont, which index the role ids. The
// static list outlives the call, so returning a reference is valid.
const std::vector<std::string>& RoleNames()
{
    static const std::vector<std::string> names{"env-type", "env-param", "env-param-cont"};
    return names;
}

std::vector<std::string> KeysFor(const std::vector<std::int32_t>& ids)
{
    const std::vector<std::string>& names = RoleNames();
    // The smaller of the two sizes keeps the end iterator in range: two ids give env-type and
    // env-param, five still give three names.
    return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), names.size()))};
}

} // namespace

EnvelopeShapeScreen::EnvelopeShapeScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::int32_t>& paramIds, std::vector<int> order,
                                         const Family& family)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, kRoleCount, RoleNames(), paramIds, KeysFor(paramIds)),
      mFamily(family), mOrder(std::move(order))
{
    SetOpenGLRendered(true);
}

std::vector<std::int32_t> EnvelopeShapeScreen::ReadParamIds(const XmlNode* element, const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    return DeclarativeUI::GetParametersAttributes(element, name, shared, "param").mParamIds;
}

std::vector<int> EnvelopeShapeScreen::ReadShapeOrder(const XmlNode* element, DeclarativeUI::SShared& shared,
                                                     const Family& family)
{
    const XmlAttribute* attribute = FindAttribute("shape-order", element, shared.GetStyleNode(element));
    if (attribute == nullptr)
    {
        std::vector<int> identity(static_cast<std::size_t>(family.mShapeCount));
        std::iota(identity.begin(), identity.end(), 0);
        return identity;
    }
    const std::string text = shared.SubstituteConstants(AttributeText(attribute));
    std::vector<int> order;
    std::size_t start = 0;
    // Splits at commas: "2,0,1" makes step 0 show shape 2. strtol yields 0 for a piece without a
    // number, so a trailing comma adds a 0. Empty text skips the loop and ends in the exception
    // below.
    while (!text.empty())
    {
        const std::size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        order.push_back(static_cast<int>(std::strtol(piece.c_str(), nullptr, 10)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (order.empty() || order.size() > static_cast<std::size_t>(family.mShapeCount))
        throw CException(std::string("[") + family.mClassName + "] " + family.mOrderName +
                             " should declare at most " + std::to_string(family.mShapeCount) +
                             " shape indexes separated by ',' in the shape-order attribute",
                         (std::string("Corvane::JuceCorvaneLib::") + family.mClassName + "::Create").c_str(),
                         __LINE__);
    return order;
}

void EnvelopeShapeScreen::MarkDirty()
{
    mDirty = true;
}

void EnvelopeShapeScreen::ComputeMargins()
{
    const float h = static_cast<float>(getHeight());
    SetMargins(0.1f * h, h - 0.2f * h);
}

void EnvelopeShapeScreen::UpdateAfterChildrenLoading()
{
    MarkDirty();
    // The shape and amount the parameters hold already, not those of the first change.
    if (HasControllers())
        UpdateViewFromAllParams();
}

void EnvelopeShapeScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    ComputeMargins();
    // At least 1, so after a layout columns 0 and w lie outside the plot and have level 0. A width
    // of 200 at scale 1 gives side margins of 3 and a plot width of 194.
    mSideMargin = std::max(3.0f * GetScale(), 1.0f);
    mPlotWidth = static_cast<float>(getWidth()) - 2.0f * mSideMargin;
    MarkDirty();
}

void EnvelopeShapeScreen::UpdateViewFromModel(std::int32_t paramId)
{
    const std::vector<std::int32_t>& roles = GetRoleParamIds();
    // -1 marks a role without a parameter; letting it through could match such a role and ask for
    // a controller with id -1.
    if (paramId == -1)
        return;
    if (paramId == roles[kEnvParam])
    {
        const float value = GetParameterController(paramId).GetNormalizedValue();
        if (value != mAmount)
        {
            mAmount = value;
            MarkDirty();
        }
    }
    else if (paramId == roles[kEnvType] && !mOrder.empty())
    {
        DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
        // The step index can run past a shorter order: the last entry stands for the rest.
        const int step = std::clamp(controller.GetItemIndex(), 0, static_cast<int>(mOrder.size()) - 1);
        // With the order 2,0,1 a step of 5 is clamped to 2 and shows shape 1. The check for an
        // empty order above matters because clamp needs an upper bound that is not below 0.
        const int shape = mOrder[static_cast<std::size_t>(step)];
        if (shape != mShape)
        {
            mShape = shape;
            MarkDirty();
            if (MarginsFollowShape())
                ComputeMargins();
        }
    }
    // The flag may also be left from a resize, so a call that changes neither value can still
    // request the repaint.
    if (mDirty)
        TriggerOpenGLRepaint();
}

float EnvelopeShapeScreen::LevelAtColumn(int i) const
{
    const float x = static_cast<float>(i);
    // Keeps a zero width out of the division below and gives the side margins a flat level of 0.
    if (mPlotWidth <= 0.0f || x < mSideMargin || x > mSideMargin + mPlotWidth)
        return 0.0f;
    // With a side margin of 3 and a plot width of 194, column 100 gives 97 / 194 = 0.5.
    const float d = (x - mSideMargin) / mPlotWidth;
    return Level(mShape, mAmount, d, 1.0f - d, i, mPlotWidth);
}

void EnvelopeShapeScreen::Rebuild()
{
    const int w = getWidth();
    mCurve.clear();
    // Runs to w inclusive so that the line reaches the right edge.
    for (int i = 0; i <= w; ++i)
        mCurve.push_back({static_cast<float>(i), LevelAtColumn(i) * mPlotHeight + mBottomMargin});
    mStrip.clear();
    BuildThickLineStrip(mCurve, mStrip, 3.0f * GetScale());
    GLPolyline outline = mCurve;
    // The curve ends on the base line at the right edge; this point leads the outline back along
    // it to the left, closing the area under the curve.
    outline.push_back({0.0f, mBottomMargin});
    ToFlatPointArray(outline, mFill);
    mDirty = false;
}

const GLPolyline& EnvelopeShapeScreen::GetCurve()
{
    if (mDirty)
        Rebuild();
    return mCurve;
}

void EnvelopeShapeScreen::RenderOpenGL()
{
    using namespace juce::gl;
    if (GetRenderState() == nullptr)
        return;
    if (mDirty)
        Rebuild();
    const juce::Colour colour = Background().GetColour();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    const float top = mBottomMargin + mPlotHeight;
    // The quad spans the whole plot and fades from mFillAlpha at the top to 0 at the base; the
    // stencil limits it to the area under the curve.
    GLFillPolygonWithStencil(mFill, [&] {
        glBegin(GL_QUADS);
        GLSetColour(colour.withAlpha(mFamily.mFillAlpha));
        glVertex2f(0.0f, top);
        glVertex2f(w, top);
        GLSetColour(colour.withAlpha(std::uint8_t{0}));
        glVertex2f(w, mBottomMargin);
        glVertex2f(0.0f, mBottomMargin);
        glEnd();
    });
    GLSetColour(colour);
    GLDrawPoints(mStrip, GL_TRIANGLE_STRIP);
    CheckGLErrors("jucecorvanelib/src/widgets/EnvelopeShapeScreen");
}

void EnvelopeShapeScreen::mouseDown(const juce::MouseEvent& event)
{
    GetPressEditScope().EndAll();
    GetPressEditScope().BeginPress();
    mLastMouse = event.position;
    // Lets the drag go on when the pointer would otherwise stop at the screen edge.
    event.source.enableUnboundedMouseMovement(true);
}

void EnvelopeShapeScreen::mouseDrag(const juce::MouseEvent& event)
{
    const std::int32_t id = GetRoleParamIds()[kEnvParamCont];
    const float delta = (mLastMouse.y - event.position.y) * ScreenDrag::kShapePerPixel;
    mLastMouse = event.position;
    if (id == -1)
        return;
    // Steps from the controller's current value, so after overshooting a limit, turning back takes
    // effect at once.
    const float value = std::clamp(GetParameterController(id).GetNormalizedValue() + delta, 0.0f, 1.0f);
    GetPressEditScope().SetParamValue(id, value, false);
}

void EnvelopeShapeScreen::mouseUp(const juce::MouseEvent& event)
{
    GetPressEditScope().EndPress();
    // Unbounded movement lets the pointer drift far from the press, so it is put back where the
    // button went down.
    MoveMouseToPosition(event, localPointToGlobal(event.getMouseDownPosition()).roundToInt());
}

} // namespace Corvane::JuceCorvaneLib
