#pragma once

// A widget with one flag that the component enclosing it may switch: a range selector clears it
// on its child while one of its boundaries is held and sets it again on release. What the flag
// does belongs to the widget's class.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IDrawableComponent
{
public:
    virtual ~IDrawableComponent() = default;

    bool IsDrawable() const noexcept { return mDrawable; }
    void SetDrawable(bool drawable) noexcept { mDrawable = drawable; }

private:
    bool mDrawable = true;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
