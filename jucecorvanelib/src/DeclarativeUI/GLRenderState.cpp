#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <juce_opengl/juce_opengl.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
void CallUseProgram(unsigned int program)
{
    juce::gl::glUseProgram(program);
}

std::atomic<GLRenderState::UseProgramFunction> gUseProgram{&CallUseProgram};

void UseProgram(unsigned int program)
{
    gUseProgram.load()(program);
}

/// The file's lines joined with "\n"; false when it cannot be read.
bool ReadShaderSource(const std::string& path, std::string& text)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    std::ostringstream joined;
    bool first = true;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!first)
            joined << '\n';
        joined << line;
        first = false;
    }
    text = joined.str();
    return true;
}
} // namespace

GLRenderState::GLRenderState() = default;
GLRenderState::~GLRenderState() = default;

GLRenderState::UseProgramFunction GLRenderState::SetUseProgramFunction(UseProgramFunction function) noexcept
{
    return gUseProgram.exchange(function != nullptr ? function : &CallUseProgram);
}

void GLRenderState::PushViewport(juce::Rectangle<int>& r)
{
    r = r.toFloat().transformedBy(juce::AffineTransform::scale(mPixelScale)).getSmallestIntegerContainer();
    mViewportStack.push_back(r);
    juce::Rectangle<int> clip = r;
    if (!mClipStack.empty())
    {
        clip = r.getIntersection(mClipStack.back());
        if (clip.isEmpty())
            clip = {};
    }
    mClipStack.push_back(clip);
}

void GLRenderState::PopViewport()
{
    if (!mViewportStack.empty())
        mViewportStack.pop_back();
    if (!mClipStack.empty())
        mClipStack.pop_back();
}

void GLRenderState::ApplyViewport() const
{
    using namespace juce::gl;
    if (mViewportStack.empty() || mClipStack.empty())
        return;
    const juce::Rectangle<int>& clip = mClipStack.back();
    const juce::Rectangle<int>& view = mViewportStack.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
    glViewport(view.getX(), view.getY(), view.getWidth(), view.getHeight());
}

void GLRenderState::UpdateOffscreenImage()
{
    if (!mDirty)
    {
        mOffscreenImage = {};
        mOffscreenPixels = nullptr;
        return;
    }
    if (mRootComponent == nullptr || mRootComponent->getWidth() <= 0 || mRootComponent->getHeight() <= 0)
        return;
    const juce::Rectangle<int> needed = mRootComponent->getLocalBounds()
                                            .toFloat()
                                            .transformedBy(juce::AffineTransform::scale(mPixelScale))
                                            .getSmallestIntegerContainer();
    if (mOffscreenImage.isValid() && mOffscreenImage.getWidth() >= needed.getWidth() &&
        mOffscreenImage.getHeight() >= needed.getHeight())
        return;
    mOffscreenImage = juce::Image(juce::Image::ARGB, needed.getWidth(), needed.getHeight(), true,
                                  juce::SoftwareImageType());
    juce::Image::BitmapData data(mOffscreenImage, juce::Image::BitmapData::readWrite);
    mOffscreenPixels = data.data;
}

void GLRenderState::ReadFramebuffer()
{
    using namespace juce::gl;
    if (!mOffscreenImage.isValid() || mOffscreenPixels == nullptr)
        return;
    mOffscreenImage.clear(mOffscreenImage.getBounds());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, mOffscreenImage.getWidth(), mOffscreenImage.getHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                 mOffscreenPixels);
}

juce::OpenGLShaderProgram* GLRenderState::GetCurrentProgram() const
{
    if (mCurrentProgram.empty() || mCurrentProgram == kDefaultProgram || mFailedPrograms.count(mCurrentProgram) != 0)
        return nullptr;
    const auto it = mPrograms.find(mCurrentProgram);
    return it != mPrograms.end() ? it->second.get() : nullptr;
}

void GLRenderState::UseShaderProgram(const std::string& name)
{
    if (name == mCurrentProgram)
        return;
    mCurrentProgram = name;
    if (name == kDefaultProgram || mContext == nullptr)
    {
        UseProgram(0);
        return;
    }
    auto it = mPrograms.find(name);
    if (it == mPrograms.end())
    {
        auto program = std::make_unique<juce::OpenGLShaderProgram>(*mContext);
        std::string error;
        std::string vertex;
        std::string fragment;
        if (!ReadShaderSource(ShaderFilePath(name, "vertex.glsl"), vertex) ||
            !ReadShaderSource(ShaderFilePath(name, "fragment.glsl"), fragment))
            error = "shader files not found";
        else if (!program->addVertexShader(juce::OpenGLHelpers::translateVertexShaderToV3(vertex)) ||
                 !program->addFragmentShader(juce::OpenGLHelpers::translateFragmentShaderToV3(fragment)))
            error = program->getLastError().toStdString();
        else
        {
            // Translated sources are core GLSL, which sees no fixed-function vertex data: the
            // position comes in attribute 0 (what glVertex sets), the texture coordinate in 1.
            juce::gl::glBindAttribLocation(program->getProgramID(), 0, "position");
            juce::gl::glBindAttribLocation(program->getProgramID(), 1, "textureCoordinate");
            if (!program->link())
                error = program->getLastError().toStdString();
        }
        if (!error.empty())
        {
            mFailedPrograms.insert(name);
            CLog::GetInstance().Log("gui", CLog::kError, "Shader program ", name, " failed: ", error);
        }
        it = mPrograms.emplace(name, std::move(program)).first;
    }
    UseProgram(mFailedPrograms.count(name) != 0 ? 0u : it->second->getProgramID());
}

std::string GLRenderState::ShaderFilePath(const std::string& programName, const std::string& fileName)
{
    const std::string relative = "shaders/" + programName + "/" + fileName;
    std::string folder;
    if (!Resources::GetInstance().FindFile(relative, folder))
        return relative;
    return folder + relative;
}

GLRenderState::ScopedMessageThreadWait::ScopedMessageThreadWait(GLRenderState& state) : mState(state)
{
    ++mState.mMessageThreadWaits;
    // A walk already waiting for the message thread gives up (its frame is retriggered).
    mState.mWalkLock.abort();
}

GLRenderState::ScopedMessageThreadWait::~ScopedMessageThreadWait()
{
    --mState.mMessageThreadWaits;
}

int GLRenderState::RemainingFrameIntervalMs() const noexcept
{
    const int interval = mMinFrameIntervalMs.load();
    if (interval <= 0)
        return 0;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const std::int64_t remaining = static_cast<std::int64_t>(interval) * 1000000 - (now - mLastFrameNs.load());
    return remaining > 0 ? static_cast<int>((remaining + 999999) / 1000000) : 0;
}

bool GLRenderState::TryLockForWalk()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return false;
    if (mm->currentThreadHasLockedMessageManager())
        return true;
    if (mMessageThreadWaits.load() > 0)
        return false;
    if (!mWalkLock.tryEnter())
        return false;
    mWalkLocked = true;
    return true;
}

void GLRenderState::UnlockAfterWalk()
{
    if (!mWalkLocked)
        return;
    mWalkLocked = false;
    mWalkLock.exit();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
