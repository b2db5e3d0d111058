#pragma once

// A widget fixture whose root window is shown on a virtual X display of the test's own.

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

namespace Corvane::JuceCorvaneLib::test
{

/// The display comes up before the GUI library of the fixture and goes after it.
struct WithVirtualDisplay
{
    VirtualDisplay mDisplay{"640x480x24"};
};

/// `Fixture` (whose `mRoot` holds the built widgets) with its root at (40, 40), `width` x `height`
/// on the desktop of the virtual display; nothing is shown when the display did not come up.
template <class Fixture, int width, int height>
class ShownOnDisplay : public WithVirtualDisplay, public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (!mDisplay.IsReady())
        {
            return;
        }
        this->mRoot.setBounds(40, 40, width, height);
        this->mRoot.addToDesktop(0);
        this->mRoot.setVisible(true);
    }
    void TearDown() override
    {
        this->mRoot.removeFromDesktop();
        Fixture::TearDown();
    }
};

} // namespace Corvane::JuceCorvaneLib::test
