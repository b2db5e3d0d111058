#include "jucecorvanelib/src/graphics/GLShaderPrograms.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Corvane::JuceCorvaneLib
{

namespace
{
void CallUseProgram(unsigned int program)
{
    juce::gl::glUseProgram(program);
}

std::atomic<GLShaderPrograms::UseProgramFunction> gUseProgram{&CallUseProgram};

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

GLShaderPrograms::GLShaderPrograms() = default;
GLShaderPrograms::~GLShaderPrograms() = default;

GLShaderPrograms::UseProgramFunction GLShaderPrograms::SetUseProgramFunction(UseProgramFunction function) noexcept
{
    return gUseProgram.exchange(function != nullptr ? function : &CallUseProgram);
}

juce::OpenGLShaderProgram* GLShaderPrograms::GetCurrentProgram() const
{
    if (mCurrentProgram.empty() || mCurrentProgram == kDefaultProgram || mFailedPrograms.count(mCurrentProgram) != 0)
        return nullptr;
    const auto it = mPrograms.find(mCurrentProgram);
    return it != mPrograms.end() ? it->second.get() : nullptr;
}

void GLShaderPrograms::UseShaderProgram(const std::string& name)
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
            // A program that failed to build is not used: glUseProgram on it is refused and would
            // leave the previous program drawing; program 0 (fixed function) takes its place.
            mFailedPrograms.insert(name);
            std::cout << error << '\n' << std::flush;
        }
        it = mPrograms.emplace(name, std::move(program)).first;
    }
    UseProgram(mFailedPrograms.count(name) != 0 ? 0u : it->second->getProgramID());
}

std::string GLShaderPrograms::ShaderFilePath(const std::string& programName, const std::string& fileName)
{
    const std::string relative = "shaders/" + programName + "/" + fileName;
    std::string folder;
    if (!Resources::GetInstance().FindFile(relative, folder))
        return relative;
    return folder + relative;
}

} // namespace Corvane::JuceCorvaneLib
