#pragma once

// Boundary between the AAX bridge and the editor of the plug-in it hosts (header only, shared by
// both modules): the editor passes parameter mouse events to the AAX host through it.

#include <cstdint>

namespace Corvane
{

/// What the bridge offers the hosted editor.
class IAAXHost
{
public:
    /// Mouse event kinds of Notify.
    enum Kind : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseDrag = 2,
    };
    /// A mouse event on the hosted parameter of that index; other kinds are ignored.
    virtual void Notify(int32_t parameterIndex, int32_t kind) = 0;

protected:
    ~IAAXHost() = default;
};

/// Base of a hosted editor view that the bridge can reach: the bridge stores its IAAXHost here.
class AAXHostNotifier
{
public:
    virtual ~AAXHostNotifier() = default;
    void SetAAXHost(IAAXHost* host) noexcept { mAAXHost = host; }
    IAAXHost* GetAAXHost() const noexcept { return mAAXHost; }

private:
    IAAXHost* mAAXHost = nullptr;
};

} // namespace Corvane
