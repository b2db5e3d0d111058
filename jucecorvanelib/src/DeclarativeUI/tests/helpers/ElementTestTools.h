#pragma once

// Small tools of the element tests: attribute access by name, slot calls, signal recording
// and a repaint counter.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

/// Skips the test, with the reason, where no virtual X display can run (or under the address
/// sanitizer: the X client library keeps allocations the leak checker reports after it is unloaded).
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WITHOUT_VIRTUAL_DISPLAY(display) GTEST_SKIP() << "not under AddressSanitizer"
#else
#define SKIP_WITHOUT_VIRTUAL_DISPLAY(display)                                                                    \
    if (!(display).IsReady())                                                                                    \
    GTEST_SKIP() << "no virtual X display (Xvfb) on this machine"
#endif

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// Writes a PNG of one colour (the image-file helpers' own).
using Corvane::JuceCorvaneLib::WritePng;

/// The whole component painted into a cleared image of its size (within `clip` if given).
inline juce::Image Render(juce::Component& c, std::optional<juce::Rectangle<int>> clip = std::nullopt)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    if (clip)
        g.reduceClipRegion(*clip);
    c.paintEntireComponent(g, true);
    return image;
}



inline void SetAttribute(SmartComponent& c, const std::string& name, const AttributeValue& value)
{
    c.GetAttributesDescription().GetAttributeInfo(name).mSetter(static_cast<ADrawable&>(c), value);
}

inline AttributeValue GetAttribute(const SmartComponent& c, const std::string& name)
{
    return c.GetAttributesDescription().GetAttributeInfo(name).mGetter(static_cast<const ADrawable&>(c));
}

/// Calls a registered (or creatable) slot of the given signature.
template <class Signature, class... Args> bool CallSlot(Slots& slots, const std::string& name, Args&&... args)
{
    SignalSlotEntry entry;
    if (!slots.GetSlot(name, entry))
        return false;
    boost::any_cast<std::function<Signature>>(entry.value)(std::forward<Args>(args)...);
    return true;
}

/// Records the emissions of void and int signals as "Name" and "Name(v)".
struct SignalRecorder
{
    std::vector<std::string> events;
    void Connect(Signals& source, const std::string& name)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(source.GetSignal(name, entry)) << name;
        if (entry.type == e_void_void)
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([this, name] {
                events.push_back(name);
            });
        else
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([this, name](int v) {
                events.push_back(name + "(" + std::to_string(v) + ")");
            });
    }
};

/// Counts the repaints of the component it is installed on, and records each repainted area (an
/// empty one for the whole component): the component invalidates its cached image on every repaint.
struct RepaintCounter : juce::CachedComponentImage
{
    static RepaintCounter& InstallOn(juce::Component& c)
    {
        auto* counter = new RepaintCounter;
        c.setCachedComponentImage(counter); // owned by the component
        return *counter;
    }
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        areas.push_back({});
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        ++count;
        areas.push_back(area);
        return false;
    }
    void releaseResources() override {}
    int count = 0;
    std::vector<juce::Rectangle<int>> areas;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
