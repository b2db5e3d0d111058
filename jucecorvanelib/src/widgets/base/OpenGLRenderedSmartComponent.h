#pragma once

// An element whose whole subtree is painted by the ordinary painting code into an off-screen
// OpenGL frame buffer, which the OpenGL pass then draws as one textured rectangle. Only the
// areas invalidated since the last frame are cleared and painted again. Without an OpenGL
// context there is no cache and the element paints in software like any other.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

class OpenGLRenderedSmartComponent : public DeclarativeUI::SmartComponent
{
public:
    /// The component's cached image while an OpenGL context exists: the dirty areas (component
    /// coordinates, never overlapping) and the frame buffer they are painted into.
    class CachedTexture : public juce::CachedComponentImage
    {
    public:
        explicit CachedTexture(OpenGLRenderedSmartComponent& owner) : mOwner(owner) {}
        ~CachedTexture() override;

        /// The subtree in software as well: the root views draw their component layer over the
        /// OpenGL layer (the context paints components after its renderer), which would
        /// otherwise hide the texture.
        void paint(juce::Graphics& g) override;
        /// The whole component becomes dirty (nothing when its width or height is 0).
        bool invalidateAll() override;
        /// Adds the area (an empty one is ignored); true lets the repaint travel on.
        bool invalidate(const juce::Rectangle<int>& area) override;
        /// Frees the frame buffer when a context is current on this thread.
        void releaseResources() override;

        /// Paints the dirty areas into the frame buffer at that scale; the texture id to draw,
        /// or -1 without a current context or frame buffer (the dirty areas stay).
        int RenderToTexture(float scale);
        /// A frame buffer of the owner's size times the scale (each side truncated); a new
        /// one makes everything dirty. False when it cannot be made.
        bool EnsureFrameBuffer(float scale, juce::OpenGLContext& context);

        const juce::RectangleList<int>& GetDirtyArea() const noexcept { return mDirtyArea; }
        /// The frame buffer; null before the first render or once released.
        const juce::OpenGLFrameBuffer* GetFrameBuffer() const noexcept { return mFrameBuffer.get(); }

    private:
        OpenGLRenderedSmartComponent& mOwner;
        juce::RectangleList<int> mDirtyArea;
        std::unique_ptr<juce::OpenGLFrameBuffer> mFrameBuffer;
    };

    explicit OpenGLRenderedSmartComponent(const std::string& name);
    ~OpenGLRenderedSmartComponent() override;

    /// Draws the hooks and, between them, the cached texture (premultiplied, shader "common/Texture").
    void RenderOpenGL() override;
    /// The children first, then a new cache.
    void NewOpenGLContextCreated() override;
    /// Frees the frame buffer and removes the cache, then tells the children.
    void OpenGLContextClosing() override;
    /// The subtree never raises the shared dirty flag: its changes land in the texture's list.
    void MarkOpenGLDirty() override {}
    bool NeedsOpenGLRepaintRecursive() const override { return false; }
    /// The children's layout, then the whole texture is dirty.
    void UpdateChildrenBounds() override;

    /// Drawn over the texture, with raw OpenGL in component coordinates.
    virtual void RenderOpenGLAfterTexture() {}
    /// Drawn under the texture, with raw OpenGL in component coordinates.
    virtual void RenderOpenGLBeforeTexture() {}

    /// Replaces the component's cached image (null removes it); on the message thread the
    /// component is repainted too.
    void SetCachedTexture(juce::CachedComponentImage* texture);
    /// The installed cache; null while no OpenGL context exists.
    CachedTexture* GetCachedTexture() const noexcept { return mCachedTexture; }

    /// The shader program that draws the texture.
    static constexpr const char* kTextureProgram = "common/Texture";

private:
    /// Runs `install` now when this thread may touch the component tree, else on the message thread.
    void OnMessageThread(std::function<void()> install);

    CachedTexture* mCachedTexture = nullptr;
};

/// Draws a texture over (0, 0)-(w, h) of the element with the render state's texture shader
/// (the fixed-function pipeline without a state); OpenGL thread, context current.
void DrawElementTexture(DeclarativeUI::GLRenderState* state, unsigned int texture, int w, int h);

/// The "opengl-smartcomponent" row of the tag table.
void AddBaseWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
