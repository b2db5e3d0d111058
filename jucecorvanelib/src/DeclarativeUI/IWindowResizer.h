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
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
