#pragma once

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// The part of a window-resizer widget that the GUI builder tells after each resolution change.
class IWindowResizer
{
public:
    virtual ~IWindowResizer() = default;
    /// The builder switched to another resolution; the widget updates itself.
    virtual void OnResolutionChanged() = 0;
    /// Unscaled pixels by which switching the widget on widens the editor view ("width-resize").
    virtual int GetWidthResize() const { return 0; }
    /// Unscaled pixels by which switching it on heightens the view ("height-resize").
    virtual int GetHeightResize() const { return 0; }
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
