#pragma once

// The tag under which a GUI's builder may know the root element of an instrument slot's part
// views (the OpenGL adapter of the widget library); a controller whose main builder has no row
// for it uses a plain element instead.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

inline constexpr const char* kSlotViewRootTag = "baseview-opengl-adapter";

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
