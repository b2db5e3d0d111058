// The builder's build flags: kept as two booleans of the shared build data and written into the
// root and every named component (bit 0, the event debugging, shows on a mouse press).
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds a single click, not dragged, with the component as both the target and the origin of the
// event, so a handler can be called directly without a window or a real mouse.
juce::MouseEvent PressOn(juce::Component& c)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {}, {}, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                            juce::Time(), {}, juce::Time(), 1, false);
}

/// Whether a press on the component writes its "Down" line at notice level (event debugging).
bool PressLogsAtNotice(SmartComponent& component)
{
    // Opened before the press, so it holds only the lines of this one event.
    LogCapture capture({"gui_event"});
    component.mouseDown(PressOn(component));
    const std::string tail = " on component " + component.getName().toStdString();
    for (const std::string& line : capture.Lines())
    {
        // Cuts trailing line breaks. For a line made of nothing else the search gives npos, which
        // plus 1 wraps to 0 and leaves an empty text.
        const std::string text = line.substr(0, line.find_last_not_of('\n') + 1);
        // The size is compared first because the subtraction is unsigned: for a text shorter than
        // the tail it would wrap, and compare would throw for a position past the end.
        if (text.find("| notice") != std::string::npos && text.find("Down ") != std::string::npos &&
            text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

TEST(UIBuilderBuildFlags, ReachTheSharedDataTheRootAndEveryNamedComponent)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    SmartComponent knob("Knob");
    SmartComponent label("Label");
    // Becomes a child of the root like the others but is not entered in the builder's map, which
    // is what makes it unknown to the builder.
    SmartComponent unnamed("Unnamed");
    root.setSize(100, 100);
    for (SmartComponent* child : {&knob, &label, &unnamed})
    {
        child->setBounds(0, 0, 10, 10);
        root.addAndMakeVisible(child);
    }
    TestBuilder builder(nullptr, nullptr, &root, 0);
    // Entered by hand in place of a build; the flags reach a component through this map.
    builder.GetShared().mComponents["Knob"] = &knob;
    builder.GetShared().mComponents["Label"] = &label;

    struct Case
    {
        std::uint32_t flags;
        bool debug;
        bool collectTags;
        bool eventDebugging;
    };
    // The values are sums of bits: 6 is 2 (debug) plus 4 (collect tags). The order matters as
    // well, since going from 6 to 2 and from 1 to 0 shows that a cleared bit is taken back.
    for (const Case& c : {Case{6u, true, true, false}, Case{2u, true, false, false}, Case{1u, false, false, true},
                          Case{0u, false, false, false}})
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        builder.SetDebugFlags(c.flags);
        EXPECT_EQ(builder.GetShared().mDebugFlag, c.debug);
        EXPECT_EQ(builder.GetShared().mCollectUsedTags, c.collectTags);
        for (SmartComponent* component : {&root, &knob, &label})
            EXPECT_EQ(PressLogsAtNotice(*component), c.eventDebugging) << component->getName();
    }
    // A component the builder does not know keeps its own flags.
    builder.SetDebugFlags(1u);
    EXPECT_TRUE(PressLogsAtNotice(knob));
    EXPECT_FALSE(PressLogsAtNotice(unnamed));
    // The entries point at locals of this test, so they are removed while those still exist.
    builder.GetShared().mComponents.clear();
}

} // namespace
