#pragma once

// The shader programs of one OpenGL context by name, with what a drawing of the graphics layer
// reads of the frame being rendered: the context and the design-to-pixel scale. The element
// base's render state (DeclarativeUI::GLRenderState) is one; used on the OpenGL thread only.

#include <map>
#include <memory>
#include <set>
#include <string>

namespace juce
{
class OpenGLContext;
class OpenGLShaderProgram;
} // namespace juce

namespace Corvane::JuceCorvaneLib
{

struct GLShaderPrograms
{
    GLShaderPrograms();
    ~GLShaderPrograms();
    GLShaderPrograms(const GLShaderPrograms&) = delete;
    GLShaderPrograms& operator=(const GLShaderPrograms&) = delete;

    /// The name of "no program" (the fixed-function pipeline).
    static constexpr const char* kDefaultProgram = "common/Default";

    /// Selects the named program, compiling it on first use from ShaderFilePath(name,
    /// "vertex.glsl") and "fragment.glsl" through the library's translation to the context's
    /// GLSL version; vertex shaders read attribute "position" (fed by glVertex) and
    /// "textureCoordinate". A compile or link error text goes to the standard output, once; the
    /// program that failed is replaced by program 0.
    void UseShaderProgram(const std::string& name);
    /// The program in use; null for the default one or a failed program.
    juce::OpenGLShaderProgram* GetCurrentProgram() const;
    /// "shaders/<program>/<file>" under the resource root that holds it (the relative path when none does).
    static std::string ShaderFilePath(const std::string& programName, const std::string& fileName);

    /// Replaces the call that makes a program current (null restores glUseProgram); returns the previous one.
    using UseProgramFunction = void (*)(unsigned int);
    static UseProgramFunction SetUseProgramFunction(UseProgramFunction function) noexcept;

    juce::OpenGLContext* mContext = nullptr;
    float mUIScale = 1.0f;       ///< design units to pixels
    std::string mCurrentProgram; ///< empty until a program is first selected
    std::map<std::string, std::unique_ptr<juce::OpenGLShaderProgram>> mPrograms;
    std::set<std::string> mFailedPrograms;
};

} // namespace Corvane::JuceCorvaneLib
