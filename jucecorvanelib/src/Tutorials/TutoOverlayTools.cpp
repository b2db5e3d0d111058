/*
 * Helpers for an overlay drawn above the GUI: one ties it to the zoomable viewport it follows, one
 * sets up pixel coordinates for its drawing, and one asks for a new frame. They share no state and
 * work on the component or callback passed in.
 */
#include "jucecorvanelib/src/Tutorials/TutoOverlayTools.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

// Null has two meanings, told apart by `otherClass`: false when no viewport is named, true when
// the named component is not zoomable. An unknown component or a failed connection throws, with
// `source` naming the caller's file.
ZoomableComponent* ReadTutoViewport(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                    DeclarativeUI::SmartComponent& overlay, bool& otherClass, const char* source)
{
    otherClass = false;
    const XmlNode* style = shared.GetStyleNodeUnchecked(element);
    // Emptiness is tested after the constants are expanded, so a constant with no text counts as
    // no viewport.
    const std::string viewport = shared.ExpandConstants(AttributeText(FindAttribute("viewport", element, style)));
    if (viewport.empty())
        return nullptr;
    const auto it = shared.mComponents.find(viewport);
    if (it == shared.mComponents.end() || it->second == nullptr)
        throw CException(name + ": viewport comp " + viewport + " not found.", source, __LINE__);
    auto* zoomable = dynamic_cast<ZoomableComponent*>(it->second);
    if (zoomable == nullptr)
    {
        otherClass = true;
        return nullptr;
    }
    // From here on, the viewport's "IsScrolling" signal reaches the overlay as "ViewportScrolled".
    if (!DeclarativeUI::SignalConnector(zoomable, &overlay).Connect("IsScrolling", "ViewportScrolled"))
        throw CException(name + ": can't connect to signal IsScrolling of zoomable " + viewport, source,
                         __LINE__);
    return zoomable;
}

// `draw` must balance its own matrix pushes and return normally, because the pops after it restore
// the caller's matrices.
void DrawInOverlayPixels(int width, int height, const std::function<void()>& draw)
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is `height` and top is 0, so y grows downwards and one unit is one pixel: (0, 0) is
    // the top left corner. Both sizes must be non-zero, as glOrtho rejects an empty range.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    draw();
    // Set again because `draw` may have left another matrix mode, and glPopMatrix acts on the
    // current one.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void RequestOverlayFrame(DeclarativeUI::SmartComponent& overlay)
{
    // Marked before the repaint is triggered, so the requested frame already finds the overlay
    // dirty. Without a render state or context, the mark is all that happens.
    overlay.MarkOpenGLDirty();
    if (DeclarativeUI::GLRenderState* state = overlay.GetRenderState(); state != nullptr && state->mContext != nullptr)
        state->mContext->triggerRepaint();
}

} // namespace Corvane::JuceCorvaneLib
