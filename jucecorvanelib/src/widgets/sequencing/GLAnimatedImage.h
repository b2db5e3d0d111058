#pragma once

// The animated OpenGL image ("glanimatedimage"): shows the image last handed to it, drawn on
// every OpenGL frame from a texture cache of its own, so that frame-by-frame image changes cost
// one upload per distinct frame. A resize, a dirty image change or the context closing empties
// the cache. The image and the dirty flag are what the message thread shares with rendering.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Corvane::JuceCorvaneLib
{

class GLAnimatedImage : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kTag = "glanimatedimage";

    explicit GLAnimatedImage(const std::string& name);
    ~GLAnimatedImage() override;

    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /// Shows `image` from the next frame on; with `markDirty` the cached textures go first.
    void SetImage(const juce::Image& image, bool markDirty);
    void SetOverrideImage(const juce::Image& image) override { SetImage(image, false); }

    /// Marks the cache dirty.
    void UpdateChildrenBounds() override;
    /// Frees the textures (OpenGL thread, context current).
    void OpenGLContextClosing() override;
    /// Draws the current image's texture over the bounds, uploading it once (OpenGL thread).
    void RenderOpenGL() override;

    /// Textures uploaded so far, and textures cached now.
    int GetUploadCount() const noexcept { return mUploads.load(); }
    int GetCachedCount() const noexcept { return mCachedCount.load(); }

private:
    struct CachedTexture
    {
        /// Held so that the pixel data, whose address is the key, stays while it is cached.
        juce::Image mImage;
        std::unique_ptr<juce::OpenGLTexture> mTexture;
    };
    void ClearCache();

    std::mutex mImageMutex;
    juce::Image mImage;
    std::atomic<bool> mDirty{false};
    std::unordered_map<const void*, CachedTexture> mCache{8};
    std::atomic<int> mUploads{0};
    std::atomic<int> mCachedCount{0};
};

} // namespace Corvane::JuceCorvaneLib
