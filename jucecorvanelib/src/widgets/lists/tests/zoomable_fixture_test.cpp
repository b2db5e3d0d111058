// A fixture GUI through the real builder: a zoomable viewport with a 500-row column and a pinned
// header, a selectable list, a light and a blurable panel; painted in software (PNG in the
// snapshot folder) and checked by its pixels.

#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"
#include "jucecorvanelib/src/widgets/lists/Led.h"
#include "jucecorvanelib/src/widgets/lists/SCList.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableHeader.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

constexpr juce::uint32 kRoot = 0xFF000000u;
constexpr juce::uint32 kRow = 0xFF202428u;
constexpr juce::uint32 kHeader = 0xFF4050A0u;
constexpr juce::uint32 kItem = 0xFF303030u;
constexpr juce::uint32 kSelected = 0xFF00C000u;
constexpr juce::uint32 kLedBack = 0xFF102030u;
constexpr juce::uint32 kLedLight = 0xFF40E060u;
constexpr juce::uint32 kSlide = 0xFF600000u;
constexpr juce::uint32 kSlidePage = 0xFFC08000u;

const char* const kFixture = R"(
<zoomablecomponent title="Browser" x="10" y="10" w="200" h="200" attached_comp="Rows" show-scrollbar="vertical">
  <smartcomponent title="Rows" x="0" y="0" w="200" h="10020" check-bounds="0" is-resizing="0">
    <for src="I" from="0" to="499">
      <smartcomponent title="Row ${I}" x="0" y="20+I*20" w="200" h="19" bg-color="#FF202428" is-resizing="0"/>
    </for>
  </smartcomponent>
  <zoomableheader title="Rows Header" x="0" y="0" w="200" h="20" fixed-edge="top" bg-color="#FF4050A0"
                  check-bounds="0"/>
</zoomablecomponent>
<sclist title="Choice" x="220" y="10" w="100" h="60" active-color="#FF00C000">
  <smartcomponent title="Choice_Item_1" x="0" y="0" w="100" h="20" bg-color="#FF303030"/>
  <smartcomponent title="Choice_Item_2" x="0" y="20" w="100" h="20" bg-color="#FF303030"/>
  <smartcomponent title="Choice_Item_3" x="0" y="40" w="100" h="20" bg-color="#FF303030"/>
</sclist>
<led title="Light" x="220" y="80" w="20" h="10" param="7" bg-color="#FF102030" fg-color="#FF40E060"/>
<blurable-component title="Slide" x="220" y="100" w="100" h="40" bg-color="#FF600000">
  <smartcomponent title="Slide Page" x="0" y="0" w="50" h="40" bg-color="#FFC08000"/>
</blurable-component>
)";

class ScrollingFixture : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        mBuilder->mParams[7] = test::ButtonTestParam(0, 0.0f, "Light");
        mRoot.setSize(400, 300);
        ASSERT_TRUE(Build(std::string("<smartcomponent title=\"Back\" x=\"0\" y=\"0\" w=\"PW\" h=\"PH\" "
                                      "bg-color=\"#FF000000\">") +
                          kFixture + "</smartcomponent>"))
            << mBuilder->GetLastError();
    }
};

TEST_F(ScrollingFixture, TheBuiltGuiScrollsSelectsAndLightsAsItPaints)
{
    auto& browser = Get<ZoomableComponent>("Browser");
    auto& header = Get<ZoomableHeader>("Rows Header");
    ASSERT_EQ(browser.GetAttachedComponent()->getNumChildComponents(), 500);
    EXPECT_EQ(header.GetOwner(), &browser);

    DeclarativeUI::SignalSlotEntry slot;
    ASSERT_TRUE(browser.GetSlot("ScrollToProportion", slot));
    boost::any_cast<std::function<void(double, double)>>(slot.value)(0.0, 0.5);
    const CorvaneViewport& viewport = browser.GetViewport();
    EXPECT_EQ(viewport.getViewPositionY(), (10020 - viewport.getViewHeight()) / 2);

    EXPECT_EQ(Get<BlurableComponent>("Slide").GetBlurMode(), BlurableComponent::kNoBlur);

    auto& choice = Get<SCList>("Choice");
    choice.Select(1, true);
    mBuilder->SetFromElsewhere(7, 0.5f);

    const juce::Image image = Render(mRoot);
    KeepWidgetSnapshot(image, "scrolling_fixture");
    const juce::Colour inner = juce::Colour(kLedBack).overlaidWith(juce::Colour(kLedLight).withAlpha(std::uint8_t{128}));
    struct Case
    {
        int x, y;
        juce::uint32 expected;
        const char* what;
    };
    for (const Case& c : {Case{5, 5, kRoot, "the root"}, Case{20, 15, kHeader, "the header pinned over the rows"},
                          Case{20, 100, kRow, "a row"}, Case{230, 15, kItem, "an item"},
                          Case{230, 35, kSelected, "the selected item"}, Case{230, 55, kItem, "another item"},
                          Case{220, 80, kLedBack, "the light's rim"}, Case{225, 84, inner.getARGB(), "the light"},
                          Case{230, 120, kSlidePage, "the blurable panel's page"},
                          Case{300, 120, kSlide, "the blurable panel, not blurring"}})
        EXPECT_EQ(image.getPixelAt(c.x, c.y).getARGB(), c.expected) << c.what;
    // The rows are 19 px high on a 20 px pitch: a line of the root colour between two rows.
    int gaps = 0;
    for (int y = 40; y < 200; ++y)
        gaps += image.getPixelAt(20, y).getARGB() == kRoot ? 1 : 0;
    EXPECT_GE(gaps, 7);
}

} // namespace
