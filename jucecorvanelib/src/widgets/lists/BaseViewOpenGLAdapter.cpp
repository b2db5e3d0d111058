/*
 * Keeps one flag so that the first render passes the announcement on if the context callback has
 * not yet run, and later renders do nothing.
 */
#include "jucecorvanelib/src/widgets/lists/BaseViewOpenGLAdapter.h"

namespace Corvane::JuceCorvaneLib
{

BaseViewOpenGLAdapter::BaseViewOpenGLAdapter(const std::string& name) : SmartComponent(name)
{
    SetOpenGLRendered(true);
}

BaseViewOpenGLAdapter* BaseViewOpenGLAdapter::Create(const XmlNode*, const std::string& name, DeclarativeUI::SShared&)
{
    return new BaseViewOpenGLAdapter(name);
}

void BaseViewOpenGLAdapter::NewOpenGLContextCreated()
{
    // Set before the base call, so a render during it announces nothing.
    mContextAnnounced = true;
    SmartComponent::NewOpenGLContextCreated();
}

void BaseViewOpenGLAdapter::RenderOpenGL()
{
    if (!mContextAnnounced)
        NewOpenGLContextCreated();
}

} // namespace Corvane::JuceCorvaneLib
