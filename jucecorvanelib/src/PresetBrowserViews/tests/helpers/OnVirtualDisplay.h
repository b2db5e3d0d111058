#pragma once

// A views fixture whose suite opens a virtual X display before the fixture starts JUCE, which
// then draws on it (none under the address sanitizer, where the tests skip).

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <memory>

namespace Corvane::JuceCorvaneLib::test
{

template <class Fixture> class OnVirtualDisplay : public Fixture
{
protected:
    static void SetUpTestSuite()
    {
#if !defined(__SANITIZE_ADDRESS__)
        display = std::make_unique<VirtualDisplay>("640x480x24");
#endif
    }
    static void TearDownTestSuite() { display.reset(); }

    static inline std::unique_ptr<VirtualDisplay> display;
};

} // namespace Corvane::JuceCorvaneLib::test
