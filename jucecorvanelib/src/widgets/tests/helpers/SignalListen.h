#pragma once

// Connects a test's callable to a named signal of an element.

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <gtest/gtest.h>

#include <boost/signals2.hpp>

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{

/// The connection of `f` to the signal `name` of `source` (which must have it, with that signature).
template <class Signature>
boost::signals2::scoped_connection ListenTo(DeclarativeUI::Signals& source, const std::string& name,
                                            std::function<Signature> f)
{
    DeclarativeUI::SignalSlotEntry entry;
    EXPECT_TRUE(source.GetSignal(name, entry)) << name;
    if (entry.value.empty())
        return {};
    return boost::any_cast<boost::signals2::signal<Signature>*>(entry.value)->connect(std::move(f));
}

} // namespace Corvane::JuceCorvaneLib::test
