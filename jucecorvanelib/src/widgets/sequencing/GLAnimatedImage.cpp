/*
 * Takes an image from the message thread and draws it on the OpenGL thread from textures keyed by
 * the address of the pixel data. SetImage stores the image under a mutex and asks for a frame;
 * RenderOpenGL copies it out, empties the cache if the dirty flag is up, uploads on a miss and
 * draws. After construction the cache belongs to the OpenGL thread, so a resize raises the flag
 * instead of clearing it.
 */
#include "jucecorvanelib/src/widgets/sequencing/GLAnimatedImage.h"

#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

namespace Corvane::JuceCorvaneLib
{

using namespace juce::gl;

GLAnimatedImage::GLAnimatedImage(const std::string& name) : SmartComponent(name)
{
    mCache.max_load_factor(1.0f);
    SetOpenGLRendered(true);
}

GLAnimatedImage::~GLAnimatedImage() = default;

DeclarativeUI::SmartComponent* GLAnimatedImage::Create(const XmlNode*, const std::string& name,
                                                       DeclarativeUI::SShared&)
{
    return new GLAnimatedImage(name);
}

void GLAnimatedImage::SetImage(const juce::Image& image, bool markDirty)
{
    // Raised before the equality test, so the same image handed in again with the flag still gets
    // a fresh upload at the next frame.
    if (markDirty)
        mDirty = true;
    {
        const std::lock_guard<std::mutex> lock(mImageMutex);
        if (image == mImage)
            return;
        mImage = image;
    }
    TriggerOpenGLRepaint();
}

void GLAnimatedImage::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mDirty = true;
}

void GLAnimatedImage::ClearCache()
{
    mCache.clear();
    mCachedCount = 0;
}

void GLAnimatedImage::OpenGLContextClosing()
{
    ClearCache();
    SmartComponent::OpenGLContextClosing();
}

void GLAnimatedImage::RenderOpenGL()
{
    if (juce::OpenGLContext::getCurrentContext() == nullptr)
        return;
    juce::Image image;
    {
        const std::lock_guard<std::mutex> lock(mImageMutex);
        // Copying a juce::Image shares its pixels, so the lock is brief and the upload runs
        // outside it.
        image = mImage;
    }
    if (!image.isValid())
        return;
    // The exchange reads and lowers the flag in one step, so a mark that arrives later is kept for
    // the next frame.
    if (mDirty.exchange(false))
        ClearCache();
    const void* key = image.getPixelData();
    auto found = mCache.find(key);
    if (found == mCache.end())
    {
        CachedTexture entry{image, std::make_unique<juce::OpenGLTexture>()};
        entry.mTexture->loadImage(image);
        ++mUploads;
        found = mCache.emplace(key, std::move(entry)).first;
        mCachedCount = static_cast<int>(mCache.size());
    }
    const juce::OpenGLTexture& texture = *found->second.mTexture;
    if (texture.getTextureID() == 0)
        return;
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    // Opaque white, so a colour left current by an earlier draw never tints the texture.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawElementTexture(GetRenderState(), texture.getTextureID(), getWidth(), getHeight());
    glPopAttrib();
}

} // namespace Corvane::JuceCorvaneLib
