#pragma once

// The root of an instrument slot's part views: it makes sure its subtree learns that the OpenGL
// context exists, also when the subtree was built after the context was made (the first render
// announces it then). Drawn by the main GUI's OpenGL pass.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class BaseViewOpenGLAdapter : public DeclarativeUI::SmartComponent
{
public:
    explicit BaseViewOpenGLAdapter(const std::string& name);

    /// The builder's creator for the slot view root tag, which the controller calls when it builds
    /// a slot's GUI. It reads no attributes, and the element may be null.
    static BaseViewOpenGLAdapter* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    bool IsContextAnnounced() const noexcept { return mContextAnnounced; }

    void NewOpenGLContextCreated() override;
    /// Nothing once the context is announced; before that, announces it to the subtree.
    void RenderOpenGL() override;

private:
    bool mContextAnnounced = false;
};

} // namespace Corvane::JuceCorvaneLib
