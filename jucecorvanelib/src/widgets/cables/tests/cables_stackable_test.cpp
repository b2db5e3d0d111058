// The cable sockets and the voice lights built from GUI documents: the plain sockets' indexes,
// target and colour, stacking, the highlight ring and its slot, the lights in single and list
// modes and their 300 ms.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/pads/VoiceModulator.h"
#include "jucecorvanelib/src/widgets/cables/CableSockets.h"
#include "jucecorvanelib/src/widgets/cables/StackableCableInput.h"
#include "jucecorvanelib/src/widgets/cables/StackableCableOutput.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Fixture with one discrete parameter, 1400, to which the sockets built in these tests bind. It is
// added in the constructor, so it exists before a test builds its document.
class StackableTest : public PadChainGui
{
protected:
    StackableTest() { AddDiscrete(1400, "Input", 4, 0); }
    void Sockets(const std::string& outputAttributes)
    {
        // The input names 1400 twice, as param and as its first multiple_params entry; the second
        // entry, 7, is the one that comes back from GetCapacity. The output's further attributes
        // are appended last, so a test can pick its own stack-max and colour.
        BuildOrFail("<stackable_cableinput title=\"in\" x=\"0\" y=\"0\" w=\"30\" h=\"30\" param=\"1400\" none-index=\"0\">"
                    "<multiple_params param=\"1400\"/><multiple_params param=\"7\"/></stackable_cableinput>"
                    "<stackable_cableoutput title=\"out\" x=\"40\" y=\"0\" w=\"30\" h=\"30\" out-target=\"item1\" " +
                    outputAttributes + "/>");
    }
};

TEST_F(StackableTest, OutputsStackUpToTheirMaximumAndInputsHoldOne)
{
    Sockets("stack-max=\"2\" cable-color=\"#FF00FF00\"");
    auto& output = Find<StackableCableOutput>("out");
    EXPECT_EQ(output.GetOutTarget(), "item1");
    EXPECT_EQ(output.GetCableColour(), juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(output.CanPushCable());
    // PushCable returns the index of the cable it adds: 0 and then 1, which fills a stack-max of
    // 2.
    EXPECT_EQ(output.PushCable(), 0);
    EXPECT_TRUE(output.CanPushCable());
    EXPECT_EQ(output.PushCable(), 1);
    EXPECT_FALSE(output.CanPushCable());
    EXPECT_EQ(output.GetCableCount(), 2);
    // Popping one of the two cables leaves a free place, so a push is possible again.
    output.PopCable();
    EXPECT_TRUE(output.CanPushCable());

    auto& input = Find<StackableCableInput>("in");
    EXPECT_EQ(input.GetParamId(), 1400);
    EXPECT_EQ(input.GetNoneIndex(), 0);
    EXPECT_EQ(input.GetCapacity(), 7) << "the second parameter id is kept as the capacity";
    EXPECT_TRUE(input.CanPushCable());
    // One cable fills the input although its capacity reads 7: that number does not limit the
    // stack.
    EXPECT_EQ(input.PushCable(), 0);
    EXPECT_FALSE(input.CanPushCable());
    EXPECT_EQ(input.GetCableCount(), 1);
    input.PopCable();
    EXPECT_EQ(input.GetCableCount(), 0);
}

TEST_F(StackableTest, RingShowsOnlyWhenHighlightedInTheColourTheSlotSets)
{
    Sockets("");
    auto& input = Find<StackableCableInput>("in");
    EXPECT_EQ(input.GetHighlightColour(), juce::Colour(0x99FF0000u));
    EXPECT_EQ(Find<StackableCableOutput>("out").GetHighlightColour(),
              juce::Colour::fromHSV(0.36f, 1.0f, 1.0f, 0.6f));
    EXPECT_EQ(Find<StackableCableOutput>("out").GetCapacity(), 1);
    // Pixel (25, 15) lies where the ring crosses the middle row, 15 + 10 = 25, so an alpha of 0
    // there means that no ring was drawn.
    EXPECT_EQ(Draw(input).getPixelAt(25, 15).getAlpha(), 0) << "not highlighted";
    DeclarativeUI::SignalSlotEntry slot;
    ASSERT_TRUE(input.GetSlot("SetHighlightColor", slot));
    // The slot is held in a boost::any, so the cast has to name exactly the std::function type
    // that was registered; another signature would throw bad_any_cast.
    boost::any_cast<std::function<void(const std::string&)>>(slot.value)("#FF0000FF");
    {
        // The capture has its own block so that it spans just the call with the malformed text.
        LogCapture log({"gui"});
        boost::any_cast<std::function<void(const std::string&)>>(slot.value)("not a colour");
        EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "operator()", "Attribute color malformed not a colour"))
            << "the colour reader's report";
    }
    EXPECT_EQ(input.GetHighlightColour(), juce::Colour(0xFF0000FFu)) << "a bad text changes nothing";
    input.SetHighlighted(true);
    const juce::Image ring = Draw(input);
    // r = 10 about (15, 15), 2.4 pixels thick.
    EXPECT_EQ(ring.getPixelAt(25, 15).getARGB(), 0xFF0000FFu);
    // The middle stays clear: the highlight is an outline, not a filled disc.
    EXPECT_EQ(ring.getPixelAt(15, 15).getAlpha(), 0);
    // Pixels of the right half of the middle row that the ring mostly covers: its drawn width.
    const auto ringWidth = [](const juce::Image& image) {
        // Starting at the centre crosses the ring once. A pixel counts when its alpha is above
        // 0x80, that is, when the opaque ring covers more than about half of it.
        int covered = 0;
        for (int x = 15; x < 30; ++x)
            covered += image.getPixelAt(x, 15).getAlpha() > 0x80 ? 1 : 0;
        return covered;
    };
    // A line of 2.4 pixels centred on x = 25 runs from 23.8 to 26.2: pixels 24 and 25 are full,
    // while 23 and 26 are covered by 0.2 and do not count.
    EXPECT_EQ(ringWidth(ring), 2) << "2.4 pixels";
    input.SetEmphasised(true);
    const juce::Image emphasised = Draw(input);
    // The ring's colour is pure blue with a red of 0, so any red here comes from the lightening.
    EXPECT_GT(emphasised.getPixelAt(25, 15).getRed(), 90) << "lighter";
    // At 3.6 pixels the line runs from 23.2 to 26.8, so 23 and 26 are covered by 0.8 and count
    // beside 24 and 25.
    EXPECT_EQ(ringWidth(emphasised), 4) << "1.5 times as thick: 3.6 pixels";
}

TEST_F(StackableTest, HighlightColoursComeFromTheNodeOrItsStyle)
{
    // The three sockets cover the two sources of the colour: the node itself, and one style shared
    // by an output and an input.
    BuildOrFail(R"(<stackable_cableinput title="in" x="0" y="0" w="30" h="30" param="1400" highlight-color="#FF112233">)"
                R"(<multiple_params param="7"/></stackable_cableinput>)"
                R"(<stackable_cableoutput title="out" x="40" y="0" w="30" h="30" out-target="item1" predefined-style="socket"/>)"
                R"(<stackable_cableinput title="in2" x="80" y="0" w="30" h="30" param="1400" predefined-style="socket">)"
                R"(<multiple_params param="7"/></stackable_cableinput>)",
                R"(<predefined-style title="socket" highlight-color="#FF445566"/>)");
    EXPECT_EQ(Find<StackableCableInput>("in").GetHighlightColour(), juce::Colour(0xFF112233u)) << "from the node";
    EXPECT_EQ(Find<StackableCableOutput>("out").GetHighlightColour(), juce::Colour(0xFF445566u)) << "from the style";
    EXPECT_EQ(Find<StackableCableInput>("in2").GetHighlightColour(), juce::Colour(0xFF445566u)) << "from the style";
}

TEST_F(StackableTest, PlainSocketsReadTheirIndexesOnTheNodeOrStyleAndTheirTargetOnTheNodeWithConstants)
{
    // The hook has to be set before the build, because ${TARGET} is expanded while the document is
    // read.
    mPrepareBuilder = [](WidgetTestBuilder& builder) { builder.GetShared().AddStringConstant("TARGET", "item2", false); };
    BuildOrFail(R"(<cableinput title="bare" x="0" y="0" w="10" h="10" param="1400"/>)"
                R"(<cableinput title="node" x="0" y="0" w="10" h="10" param="1400" none-index="1" bypass-index="3rd"/>)"
                R"(<cableinput title="styled" x="0" y="0" w="10" h="10" param="1400" predefined-style="socket"/>)"
                R"(<cableinput title="words" x="0" y="0" w="10" h="10" param="1400" bypass-index="none"/>)"
                R"(<cableoutput title="out" x="0" y="0" w="10" h="10" out-target="${TARGET}"/>)"
                R"(<cableoutput title="out2" x="0" y="0" w="10" h="10" out-target="item1" predefined-style="socket"/>)",
                R"(<predefined-style title="socket" none-index="2" bypass-index="1" cable-color="#FF445566"/>)");
    // Expected indexes per socket. An absent attribute gives -1, "3rd" gives 3 from its leading
    // digit, and "none" gives 0, which is not the same as the -1 of an absent attribute.
    const struct
    {
        const char* name;
        int none, bypass;
    } inputs[] = {{"bare", -1, -1}, {"node", 1, 3}, {"styled", 2, 1}, {"words", -1, 0}};
    for (const auto& c : inputs)
    {
        SCOPED_TRACE(c.name);
        const auto& input = Find<CableInput>(c.name);
        EXPECT_EQ(input.GetParamId(), 1400);
        EXPECT_EQ(input.GetNoneIndex(), c.none);
        EXPECT_EQ(input.GetBypassIndex(), c.bypass) << "leading digits; a text without any gives 0";
    }
    EXPECT_EQ(Find<CableOutput>("out").GetOutTarget(), "item2") << "the string constant expanded";
    EXPECT_EQ(Find<CableOutput>("out").GetCableColour(), juce::Colour(0x00000000u)) << "transparent black";
    EXPECT_EQ(Find<CableOutput>("out2").GetCableColour(), juce::Colour(0xFF445566u)) << "from the style";

    // The target stands on the node only: a style cannot give it.
    const std::string error = Build(R"(<cableoutput title="out" x="0" y="0" w="10" h="10" predefined-style="target"/>)",
                                    R"(<predefined-style title="target" out-target="item1"/>)");
    // Build hands back the error text instead of failing the test, so the refusal can be checked
    // by its message.
    EXPECT_NE(error.find("Attribute (out-target) required not defined"), std::string::npos) << error;
}

class VoiceLightTest : public PadChainGui
{
protected:
    // Builds v0 to v7 side by side, 10 pixels wide each, which fills the modulator's 80. They
    // start in one dark foreground that differs from active-color.
    VoiceModulator& Lights(const std::string& params)
    {
        std::string voices;
        for (int k = 0; k < 8; ++k)
            voices += "<smartcomponent title=\"v" + std::to_string(k) + "\" x=\"" + std::to_string(10 * k) +
                      "\" y=\"0\" w=\"10\" h=\"10\" fg-color=\"#FF101010\"/>";
        BuildOrFail("<voicemodulator title=\"vm\" x=\"0\" y=\"0\" w=\"80\" h=\"10\" active-color=\"#FFFFFF00\" " + params +
                    ">" + voices + "</voicemodulator>");
        mRoot.setVisible(true);
        return Find<VoiceModulator>("vm");
    }
    juce::Colour Colour(int voice)
    {
        return Find<DeclarativeUI::SmartComponent>("v" + std::to_string(voice)).Foreground().GetColour();
    }
};

TEST_F(VoiceLightTest, HiddenModulatorIgnoresChanges)
{
    AddContinuous(1500, "Voice");
    VoiceModulator& lights = Lights("param=\"1500\"");
    // JUCE's isShowing also needs a window on the desktop, which this tree lacks, so the
    // setVisible call on the root is not enough. The checks below mean something in that state
    // alone, hence the ASSERT.
    ASSERT_FALSE(lights.isShowing()) << "off screen";
    SetFromModel(1500, 1.0f);
    // The value -1 stands for no voice lit so far.
    EXPECT_EQ(lights.GetLastLitVoice(), -1);
    EXPECT_FALSE(lights.isTimerRunning());
}

TEST_F(VoiceLightTest, ModulatorWithoutVoicesIgnoresChanges)
{
    AddContinuous(1500, "Voice");
    BuildOrFail("<voicemodulator title=\"vm\" x=\"0\" y=\"0\" w=\"80\" h=\"10\" param=\"1500\"/>");
    // The update is called directly, on a modulator that was built without a single child to
    // light.
    Find<VoiceModulator>("vm").UpdateViewFromModel(1500);
    EXPECT_EQ(Find<VoiceModulator>("vm").GetLastLitVoice(), -1);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
